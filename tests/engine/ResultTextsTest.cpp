// Count, list text and Outlook text of the engine over whole line lists.
#include "ResultTexts.h"

#include "Harvix.h"
#include "RemoveRepeats.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unordered_set>

namespace harvix::engine {
namespace {

TEST(ResultTexts, EmptyInputsGiveNothing) {
    for (const auto& Lines : {std::vector<std::string>{}, std::vector<std::string>{"", ""},
                              std::vector<std::string>{"no address here", "a@b", "@"}}) {
        THarvix Engine{TStringLines(Lines)};
        EXPECT_EQ(Engine.Count(), 0);
        EXPECT_EQ(Engine.GetListText(), u"");
        EXPECT_EQ(Engine.GetOutlookText(), u"");
    }
}

TEST(ResultTexts, OneAddressHasNoSeparator) {
    THarvix Engine{TStringLines({"info@example.com"})};
    EXPECT_EQ(Engine.Count(), 1);
    EXPECT_EQ(Engine.GetListText(), u"info@example.com");
    EXPECT_EQ(Engine.GetOutlookText(), u"info@example.com");
}

TEST(ResultTexts, FirstOccurrenceOrderWithoutRepeats) {
    THarvix Engine{TStringLines(
        {"Write to B@example.org", "a@example.com and b@EXAMPLE.org", "c@example.net"})};
    EXPECT_EQ(Engine.Count(), 3);
    EXPECT_EQ(Engine.GetListText(), u"b@example.org\r\na@example.com\r\nc@example.net");
    EXPECT_EQ(Engine.GetOutlookText(), u"b@example.org; a@example.com; c@example.net");
    // Reading again gives the same texts, nothing accumulates.
    EXPECT_EQ(Engine.GetListText(), u"b@example.org\r\na@example.com\r\nc@example.net");
    EXPECT_EQ(Engine.GetOutlookText(), u"b@example.org; a@example.com; c@example.net");
}

TEST(ResultTexts, RepeatsCountOnceAndManyStayInOrder) {
    TStringLines Lines;
    for (int I = 0; I < 100; ++I)
        Lines.Add("again: Info@Example.com, info@example.COM");
    for (int I = 0; I < 250; ++I)
        Lines.Add("user" + std::to_string(I) + "@example.org");
    Lines.Add("Message-Id: <user1@example.org>");
    THarvix Engine(Lines);
    EXPECT_EQ(Engine.Count(), 251);
    const std::u16string List = Engine.GetListText();
    EXPECT_EQ(List.substr(0, 35), u"info@example.com\r\nuser0@example.org");
    EXPECT_EQ(std::count(List.begin(), List.end(), u'\n'), 250);
    const std::u16string Outlook = Engine.GetOutlookText();
    EXPECT_EQ(std::count(Outlook.begin(), Outlook.end(), u';'), 250);
    EXPECT_EQ(Outlook.substr(Outlook.size() - 19), u"user249@example.org");
}

TEST(ResultTexts, LowerCasesOnlyAsciiLetters) {
    THarvix Engine{TStringLines({"MiXeD.Case_99@Sub.Example.ORG"})};
    EXPECT_EQ(Engine.GetListText(), u"mixed.case_99@sub.example.org");
}

} // namespace
} // namespace harvix::engine

namespace harvix::engine {
namespace {

// Through several growths of the table, with repeats near and far and blanks between: the
// entries kept are exactly the first occurrences.
TEST(RemoveRepeats, KeepsExactlyTheFirstOccurrences) {
    std::mt19937 Random(7);
    TAddressArena Arena;
    std::vector<TEmailEntry> Entries;
    for (int I = 0; I < 200'000; ++I) {
        const unsigned Person = Random() % (I % 3 == 0 ? 50'000 : 300);
        // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "p" + std::string.
        std::string Address = "p";
        Address.append(std::to_string(Person)).append("@example.org");
        Entries.push_back({Random() % 17 == 0 ? std::string_view() : Arena.StoreLowered(Address)});
    }
    std::vector<std::string> Expected;
    std::unordered_set<std::string_view> Seen;
    for (const TEmailEntry& Entry : Entries)
        Expected.push_back(!Entry.Address.empty() && Seen.insert(Entry.Address).second
                               ? std::string(Entry.Address)
                               : std::string());

    EXPECT_EQ(BlankRepeatedAddresses(Entries), static_cast<std::int32_t>(Seen.size()));
    for (std::size_t I = 0; I < Entries.size(); ++I)
        ASSERT_EQ(Entries[I].Address, Expected[I]) << I;
}

} // namespace
} // namespace harvix::engine

namespace harvix::engine {
namespace {

// harvix-extract joins its own rows with the same function the window's texts come from.
TEST(ResultTexts, JoinsAnyRowsThroughTheirAddress) {
    struct TRow {
        std::string Address;
        int Occurrences;
    };
    const std::vector<TRow> Rows{{"a@example.org", 3}, {"b@example.net", 1}, {"c@example.de", 2}};
    const auto AddressOf = [](const TRow& Row) -> std::string_view { return Row.Address; };
    EXPECT_EQ(OutlookText(Rows, AddressOf), "a@example.org; b@example.net; c@example.de");
    EXPECT_EQ(JoinAddresses(Rows, AddressOf, "\n"), "a@example.org\nb@example.net\nc@example.de");
    EXPECT_EQ(OutlookText(std::vector<TRow>{}, AddressOf), "");
    EXPECT_EQ(OutlookText(std::vector<TRow>{{"x@example.org", 1}}, AddressOf), "x@example.org");
    // A separator stands between every two items, whatever they hold.
    EXPECT_EQ(OutlookText(std::vector<TRow>{{"", 1}, {"", 1}}, AddressOf), "; ");
}

} // namespace
} // namespace harvix::engine
