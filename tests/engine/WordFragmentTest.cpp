// Candidates beside letters, marks and digits of other scripts are pieces of words, not
// addresses; punctuation, quotes and spaces of other scripts still end an address.
#include "WordFragment.h"

#include "Harvix.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace harvix::engine {
namespace {

std::vector<std::string> Kept(const std::string& Line) {
    THarvix Engine{TStringLines({Line})};
    std::vector<std::string> Result;
    for (std::string_view A : Engine.Addresses())
        Result.emplace_back(A);
    return Result;
}

struct TFragmentCase {
    const char* Name;
    std::string Line;
    std::vector<std::string> Expected;
    friend void PrintTo(const TFragmentCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class OtherScripts : public testing::TestWithParam<TFragmentCase> {};

TEST_P(OtherScripts, FindOnlyWholeAddresses) {
    EXPECT_EQ(Kept(GetParam().Line), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, OtherScripts,
    testing::Values(
        // Letters before the first or after the last character.
        TFragmentCase{"LatinLetterBefore", "müller@example.de", {}},
        TFragmentCase{"CyrillicBefore", "Иванov@example.ru", {}},
        TFragmentCase{"LetterInsideDomain", "user@mail.exämple.com", {}},
        TFragmentCase{"LetterAfterTopLevel", "user@example.comé", {}},
        TFragmentCase{"HanBefore", "邮件user@example.com", {}},
        TFragmentCase{"TitlecaseBefore", "ǅx@example.com", {}},
        TFragmentCase{"FourByteLetterBefore", "𝐀user@example.com", {}},
        TFragmentCase{"CombiningMarkBefore", "e\u0301x@example.com", {}},
        TFragmentCase{"CombiningMarkAfter", "user@example.de\u0301", {}},
        TFragmentCase{"ArabicIndicDigitsBefore", "١٢٣user@example.com", {}},
        // Punctuation, quotes and spaces of other scripts end an address.
        TFragmentCase{"Guillemets", "«quote@example.com»", {"quote@example.com"}},
        TFragmentCase{"DashAndIdeographicStop", "—dash@example.com。", {"dash@example.com"}},
        TFragmentCase{"CurlyQuotes",
                      "“curly@example.com” „low@example.de“",
                      {"curly@example.com", "low@example.de"}},
        TFragmentCase{"FullwidthColon", "邮件：user@example.com", {"user@example.com"}},
        TFragmentCase{"NoBreakSpace", "mail\u00A0a@example.de\u00A0now", {"a@example.de"}},
        TFragmentCase{"IdeographicSpace", "地址\u3000y@example.com", {"y@example.com"}},
        TFragmentCase{"EmojiBefore", "😀user@example.com", {"user@example.com"}},
        // A footnote mark or fraction is a digit, but no decimal one: not part of a word.
        TFragmentCase{"SuperscriptAfter", "user@example.com¹", {"user@example.com"}},
        TFragmentCase{"FractionAfter", "a@example.de½", {"a@example.de"}},
        // Only the very neighbours count: a joiner left out of the candidate stands between.
        TFragmentCase{"JoinerBetween", "é.x@example.com", {"x@example.com"}},
        // Broken UTF-8 is no letter: the decoder, not the engine, decides what such bytes say.
        TFragmentCase{"LoneLatin1Byte", "\xFCller@example.de", {"ller@example.de"}},
        TFragmentCase{"TruncatedSequence", "\xC3user@example.com", {"user@example.com"}},
        TFragmentCase{"StrayContinuation", "ab\xA9user@example.com", {"user@example.com"}},
        TFragmentCase{"OverlongLetter", "\xC1\xA1user@example.com", {"user@example.com"}},
        // A fragment costs nothing to the addresses around it.
        TFragmentCase{"FragmentAmongAddresses",
                      "anna@example.de, müller@example.de, bob@x.org",
                      {"anna@example.de", "bob@x.org"}}),
    [](const auto& Info) { return Info.param.Name; });

TEST(WordCharacters, FollowTheUnicodeCategories) {
    for (char32_t C : {U'ü', U'ß', U'И', U'ω', U'中', U'\u0301', U'\u0903', U'٣', U'\U0001D400'})
        EXPECT_TRUE(IsWordCharacterOutsideAscii(C)) << std::hex << unsigned(C);
    for (char32_t C : {U'a', U'7', U'«', U'—', U'。', U'\u00A0', U'¹', U'€', U'\uFFFD', U'\u200B'})
        EXPECT_FALSE(IsWordCharacterOutsideAscii(C)) << std::hex << unsigned(C);
}

} // namespace
} // namespace harvix::engine
