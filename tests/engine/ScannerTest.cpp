// What the scanner finds in one line, before repeats are removed.
#include "AddressRules.h"
#include "Harvix.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace harvix::engine {
namespace {

// Every address found in Text, in order, repeats included.
std::vector<std::string> Found(const std::string& Text) {
    std::vector<std::string> Result;
    for (std::size_t At = Text.find('@'); At != std::string::npos; At = Text.find('@', At + 1)) {
        const std::string_view Address = ExtractAddressAt(Text, At);
        if (!Address.empty())
            Result.emplace_back(Address);
    }
    return Result;
}

// What the engine keeps of one line (unique, lower-cased).
std::vector<std::string> Kept(const std::string& Text) {
    THarvix Engine{TStringLines({Text})};
    std::vector<std::string> Result;
    for (std::string_view A : Engine.Addresses())
        Result.emplace_back(A);
    return Result;
}

struct TLineCase {
    std::string Line;
    std::vector<std::string> Expected;
};

// Shown in test names and failures: the line itself, its odd bytes escaped.
void PrintTo(const TLineCase& Case, std::ostream* Out) {
    for (unsigned char C : Case.Line.substr(0, 48)) {
        if (C >= 0x20 && C < 0x7F)
            *Out << C;
        else
            *Out << "\\x" << std::hex << int(C) << std::dec;
    }
}

class LineRules : public ::testing::TestWithParam<TLineCase> {};

TEST_P(LineRules, GivesTheExpectedAddresses) {
    EXPECT_EQ(Kept(GetParam().Line), GetParam().Expected) << "line: " << GetParam().Line;
}

const std::string Local64(64, 'a');
const std::string Local65(65, 'a');

INSTANTIATE_TEST_SUITE_P(
    Engine, LineRules,
    ::testing::Values(
        TLineCase{"Contact first.last@example.com or user@example.co.uk today",
                  {"first.last@example.com", "user@example.co.uk"}},
        TLineCase{"Write to <First.Last@Example.COM>.", {"first.last@example.com"}},
        // Joiners at the outer ends are dropped.
        TLineCase{".user@example.com", {"user@example.com"}},
        TLineCase{"see .user@example.com", {"user@example.com"}},
        TLineCase{"user@example.com.", {"user@example.com"}},
        TLineCase{"user@example.com-", {"user@example.com"}},
        // Joiners next to joiners cut a part short.
        TLineCase{"x..y@example.com", {"y@example.com"}},
        TLineCase{"a++b@example.org", {"b@example.org"}}, TLineCase{"a@b-.example.com", {}},
        // Joiners beside the "@" stay.
        TLineCase{"user.@example.com", {"user.@example.com"}},
        TLineCase{"user@.example.com", {"user@.example.com"}},
        TLineCase{"a-@example.com", {"a-@example.com"}},
        TLineCase{"tel:+user@example.com", {"user@example.com"}},
        TLineCase{"list_admin+news@lists.example.org", {"list_admin+news@lists.example.org"}},
        // The top-level label.
        TLineCase{"user@example.de", {"user@example.de"}},
        TLineCase{"x@example.12", {"x@example.12"}},
        TLineCase{"user@example.INFO", {"user@example.info"}}, TLineCase{"user@example.c", {}},
        TLineCase{"user@example.comx", {}},
        TLineCase{"a@example.aero b@example.mobi c@example.name d@x.MIL",
                  {"a@example.aero", "b@example.mobi", "c@example.name", "d@x.mil"}},
        TLineCase{"root@localhost", {}}, TLineCase{"first.last@localhost", {}},
        TLineCase{"j.doe@intranet", {}}, TLineCase{"user.@x", {"user.@x"}},
        // The local part's length.
        TLineCase{Local64 + "@example.com", {Local64 + "@example.com"}},
        TLineCase{Local65 + "@example.com", {}}, TLineCase{"text " + Local65 + "@example.com", {}},
        TLineCase{"x." + Local64 + "@example.com", {}},
        // The message-id rule covers the whole line.
        TLineCase{"Message-ID: <1234.5678@mail.example.com>", {}},
        TLineCase{"From: a@example.com Message-Id: <x>", {}},
        TLineCase{"MESSAGE-id a@example.com", {}},
        TLineCase{"message id a@example.com", {"a@example.com"}},
        // Several "@" in one run.
        TLineCase{"a@b@example.com", {"b@example.com"}},
        TLineCase{"x@user@example.com", {"user@example.com"}}, TLineCase{"@example.com", {}},
        TLineCase{"user@", {}}, TLineCase{"u@@example.com", {}},
        TLineCase{"a@b.cd@ef.gh", {"a@b.cd", "b.cd@ef.gh"}},
        // Bytes 128-255 and other separators.
        TLineCase{"\xE9@example.com", {}}, TLineCase{"\xE9.x@example.com", {"x@example.com"}},
        TLineCase{"caf\xC3\xA9user@example.com", {}},
        TLineCase{std::string("a\0b@example.com", 15), {"b@example.com"}},
        TLineCase{"mailto:Info@Example.com?subject=x", {"info@example.com"}},
        TLineCase{"\"Joe\" <joe@example.net>, 'ann@example.org'",
                  {"joe@example.net", "ann@example.org"}},
        TLineCase{"", {}}));

TEST(ExtractAddressAt, KeepsTheLettersAsTheyStand) {
    EXPECT_EQ(Found("Mail Info@Example.COM now"), std::vector<std::string>{"Info@Example.COM"});
    // A candidate shares characters with the next one.
    EXPECT_EQ(Found("a@b.cd@ef.gh"), (std::vector<std::string>{"a@b.cd", "b.cd@ef.gh"}));
}

TEST(ValidateAddress, ChecksInOrder) {
    struct {
        std::string Candidate;
        bool Accepted;
    } const Cases[] = {
        {Local64 + "@x.com", true},
        {Local65 + "@x.com", false},
        {"a..b@x.com", false},
        {"a@x..com", false},
        {"a++b@x.com", false},
        {"a+b@x.com", true},
        // The label is what follows the last "." of the whole candidate.
        {"a.b@x", false},
        {"user.@x", true},
        {"ab@x.io", true},
        {"ab@x.NAME", true},
        {"ab@x", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ValidateAddress(Case.Candidate).empty(), !Case.Accepted) << Case.Candidate;
}

TEST(IsKnownTopLevelDomain, MatchesWholeNamesInAnyCase) {
    // Written out here, not taken from the engine's table, so a changed name is caught.
    for (std::string_view Name :
         {"com", "org", "net", "edu", "gov", "mil", "biz", "info", "mobi", "name", "aero"}) {
        EXPECT_TRUE(IsKnownTopLevelDomain(Name)) << Name;
        EXPECT_FALSE(ValidateAddress("user@example." + std::string(Name)).empty()) << Name;
    }
    EXPECT_TRUE(IsKnownTopLevelDomain("CoM"));
    for (std::string_view Name : {"", "comx", "infos", "co", "c", "museum"})
        EXPECT_FALSE(IsKnownTopLevelDomain(Name)) << Name;
}

TEST(CharacterClasses, HoldTheirMembers) {
    EXPECT_EQ(AddressChars.size(), 66u);
    for (char C : JoinerChars)
        EXPECT_TRUE(IsJoiner(C));
    for (int C = 0; C < 256; ++C) {
        const bool InTable = AddressChars.find(char(C)) != std::string_view::npos;
        EXPECT_EQ(InTable, IsLetterOrDigit(C) || IsJoiner(C)) << C;
    }
}

} // namespace
} // namespace harvix::engine
