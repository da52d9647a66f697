// The one text codec: UTF-8 with U+FFFD for each maximal ill-formed subpart, UTF-16 in memory
// and as bytes, Windows-1252.
#include "Utf16.h"
#include "Utf8.h"
#include "Windows1252.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace harvix::base {
namespace {

struct TUtf8Case {
    const char* Name;
    std::string Bytes;
    std::u16string Text; // what the bytes say, U+FFFD for each maximal ill-formed subpart
    friend void PrintTo(const TUtf8Case& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Utf8Decoding : public testing::TestWithParam<TUtf8Case> {};

TEST_P(Utf8Decoding, ReplacesEachMaximalSubpart) {
    const TUtf8Case& Case = GetParam();
    EXPECT_EQ(Utf8ToUtf16(Case.Bytes), Case.Text);
    // Repairing UTF-8 in place says the same as decoding it.
    EXPECT_EQ(ToValidUtf8(Case.Bytes), Utf16ToUtf8(Case.Text));
    // Validity must match the absence of U+FFFD in the expected text. A valid case whose bytes
    // encoded U+FFFD itself would therefore fail here.
    EXPECT_EQ(IsValidUtf8(Case.Bytes), Case.Text.find(u'\uFFFD') == std::u16string::npos);
}

// Traces: C0 is never a lead, so C0 AF gives two replacements. E0 needs A0 to BF next and ED needs
// 80 to 9F, so E0 80 AF and ED A0 80 each give three. F4 needs 80 to 8F, so F4 90 80 80 gives
// four. In the mixed example, F1 80 80 cut by E1, E1 80 cut by C2, and C2 cut by b give one each.
// The stray 80 after b gives one, and 80 BF after c give two.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decoding,
    testing::Values(
        TUtf8Case{"Empty", "", u""}, TUtf8Case{"Ascii", "a@b.de", u"a@b.de"},
        TUtf8Case{"AsciiLongerThanAWord", "0123456789abcdefgh", u"0123456789abcdefgh"},
        TUtf8Case{"TwoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"é€😀"},
        TUtf8Case{"Boundaries", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\u0080\uFFFF\U0010FFFF"},
        TUtf8Case{"StrayContinuation",
                  "a\x80"
                  "b",
                  u"a\uFFFDb"},
        TUtf8Case{"TwoStrays", "\x80\xBF", u"\uFFFD\uFFFD"},
        TUtf8Case{"OverlongTwoBytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        TUtf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        TUtf8Case{"Surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        TUtf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        TUtf8Case{"InvalidLeads", "\xF5\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
        // A truncated sequence is one subpart, however many of its bytes are there.
        TUtf8Case{"TruncatedAtTheEnd", "x\xF0\x9F\x98", u"x\uFFFD"},
        TUtf8Case{"TruncatedBeforeAscii", "\xE2\x82x", u"\uFFFDx"},
        TUtf8Case{"TruncatedBeforeLead", "\xE2\xC3\xA9", u"\uFFFDé"},
        // The example Unicode gives for the practice.
        TUtf8Case{"UnicodeExample",
                  "a\xF1\x80\x80\xE1\x80\xC2"
                  "b\x80"
                  "c\x80\xBF"
                  "d",
                  u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        TUtf8Case{"Windows1252Byte", "caf\xE9", u"caf\uFFFD"},
        TUtf8Case{"Nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& Info) { return Info.param.Name; });

TEST(Utf8, DecodesTheCharacterBeforeAPosition) {
    // Layout: a at 0, é at 1 and 2, the emoji at 3 to 6, and a stray A9 at 7. Positions 2 and 6
    // fall inside a sequence, and 8 follows the stray byte.
    const std::string Text = "a\xC3\xA9\xF0\x9F\x98\x80\xA9";
    EXPECT_EQ(DecodeUtf8Before(Text, 1).CodePoint, U'a');
    EXPECT_EQ(DecodeUtf8Before(Text, 3).CodePoint, U'é');
    EXPECT_EQ(DecodeUtf8Before(Text, 7).CodePoint, U'😀');
    // Inside a sequence, or after a stray continuation byte: no whole character.
    EXPECT_FALSE(DecodeUtf8Before(Text, 2).Valid);
    EXPECT_FALSE(DecodeUtf8Before(Text, 6).Valid);
    EXPECT_FALSE(DecodeUtf8Before(Text, 8).Valid);
}

TEST(Utf8, EncodesEveryRangeAndRefusesWhatHasNoForm) {
    std::string Out;
    // Both edges of each length: 7F and 80, 7FF and 800, then FFFF and 10000. These take one, two,
    // two, three, three and four bytes.
    for (char32_t C : {U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000'})
        AppendUtf8(C, Out);
    EXPECT_EQ(Out, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80");
    Out.clear();
    // A lone surrogate and a value above 10FFFF have no UTF-8 form. Each is written as EF BF BD
    // rather than being dropped.
    AppendUtf8(0xD800, Out);
    AppendUtf8(0x110000, Out);
    EXPECT_EQ(Out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

struct TUtf16Case {
    const char* Name;
    std::u16string Units;
    std::string Utf8;
    friend void PrintTo(const TUtf16Case& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Utf16Decoding : public testing::TestWithParam<TUtf16Case> {};

// The same units, in memory and as bytes of either order, decode alike.
TEST_P(Utf16Decoding, GivesUtf8) {
    const TUtf16Case& Case = GetParam();
    EXPECT_EQ(Utf16ToUtf8(Case.Units), Case.Utf8);
    std::string Little, Big;
    for (char16_t U : Case.Units) {
        // Little puts the low byte first and Big the high byte, so U+20AC becomes AC 20 and 20 AC.
        Little += {static_cast<char>(U & 0xFF), static_cast<char>(U >> 8)};
        Big += {static_cast<char>(U >> 8), static_cast<char>(U & 0xFF)};
    }
    std::string Out;
    AppendUtf16BytesAsUtf8(Little, TByteOrder::LittleEndian, Out);
    EXPECT_EQ(Out, Case.Utf8);
    Out.clear();
    AppendUtf16BytesAsUtf8(Big, TByteOrder::BigEndian, Out);
    EXPECT_EQ(Out, Case.Utf8);
}

// In ReversedPair, a low unit before a high unit completes no pair. Each unit then becomes its own
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Decoding,
    testing::Values(TUtf16Case{"Ascii", u"a@b.de", "a@b.de"},
                    TUtf16Case{"Bmp", u"é€", "\xC3\xA9\xE2\x82\xAC"},
                    TUtf16Case{"Pair", u"😀", "\xF0\x9F\x98\x80"},
                    TUtf16Case{"LoneHighAtEnd", {u'x', char16_t(0xD83D)}, "x\xEF\xBF\xBD"},
                    TUtf16Case{"LoneHighBeforeAscii", {char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx"},
                    TUtf16Case{"LoneLow", {char16_t(0xDE00), u'x'}, "\xEF\xBF\xBDx"},
                    TUtf16Case{"ReversedPair",
                               {char16_t(0xDE00), char16_t(0xD83D)},
                               "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    TUtf16Case{"Nul", {u'a', u'\0', u'b'}, std::string("a\0b", 3)}),
    [](const auto& Info) { return Info.param.Name; });

TEST(Utf16, RoundTripsAndDropsALastOddByte) {
    const std::u16string Text = u"a é € 😀 \uFFFF";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(Text)), Text);
    std::u16string Appended = u"x";
    // C3 A9 decodes to é, and the lone FF is one ill-formed subpart. So é and one U+FFFD are
    // appended after the existing x.
    AppendUtf8AsUtf16("\xC3\xA9\xFF", Appended);
    EXPECT_EQ(Appended, u"xé\uFFFD");
    std::string Out;
    // Three bytes in little-endian order: a followed by 00 is one unit. The odd last byte b has no
    // partner and yields nothing.
    AppendUtf16BytesAsUtf8(std::string("a\0b", 3), TByteOrder::LittleEndian, Out);
    EXPECT_EQ(Out, "a");
}

TEST(Windows1252, MapsTheUpperHalf) {
    EXPECT_EQ(Windows1252ToUtf8("plain"), "plain");
    // The 80-9F block differs from Latin-1; its five unassigned bytes stay C1 controls.
    EXPECT_EQ(Windows1252ToUtf8("\x80\x81\x8D\x8F\x90\x9D\x9F"),
              "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8");
    EXPECT_EQ(Windows1252ToUtf8("m\xFCller \x93x\x94 \xA0\xFF"),
              "m\xC3\xBCller \xE2\x80\x9Cx\xE2\x80\x9D \xC2\xA0\xC3\xBF");
    // From A0 upward Windows-1252 equals Latin-1, so each byte is its own code point.
    for (int Byte = 0xA0; Byte < 0x100; ++Byte)
        EXPECT_EQ(Windows1252ToCodePoint(static_cast<unsigned char>(Byte)), char32_t(Byte));
}

} // namespace
} // namespace harvix::base
