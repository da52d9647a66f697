// The plain-text decoder shared by the window and harvix-extract: whole texts, and the same
// texts fed as a stream in chunks of complete lines.
#include "PlainTextDecoder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace harvix::base {
namespace {

std::string Utf16Bytes(std::u16string_view Text, bool BigEndian) {
    std::string Out;
    for (const char16_t U : Text) {
        const char High = static_cast<char>(U >> 8), Low = static_cast<char>(U & 0xFF);
        Out += BigEndian ? std::string{High, Low} : std::string{Low, High};
    }
    return Out;
}

struct TDecodeCase {
    const char* Name;
    std::string Bytes;
    std::string UpToNul; // the window's text: it ends at the first NUL
    std::string Whole;   // harvix-extract's text: NULs are read past
    friend void PrintTo(const TDecodeCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

std::vector<TDecodeCase> Cases() {
    const std::string Mixed = "m\xC3\xBCller@example.de\r\nm\xFCller@example.de\n"
                              "plain\rcaf\xE9 \x80\n\xE2\x82\xAC";
    const std::string MixedDecoded = "m\xC3\xBCller@example.de\r\nm\xC3\xBCller@example.de\n"
                                     "plain\rcaf\xC3\xA9 \xE2\x82\xAC\n\xE2\x82\xAC";
    const std::u16string Latin = u"Grüße a@example.de\r\n€ 😀";
    const std::string LatinUtf8 =
        "Gr\xC3\xBC\xC3\x9F\x65 a@example.de\r\n\xE2\x82\xAC \xF0\x9F\x98\x80";
    return {
        {"Empty", "", "", ""},
        {"Ascii", "a@b.de x", "a@b.de x", "a@b.de x"},
        {"ValidUtf8Kept", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
        // Each line decided on its own, so a file that mixes both reads right.
        {"MixedLines", Mixed, MixedDecoded, MixedDecoded},
        // A sequence cut by a line break leaves both lines to Windows-1252.
        {"SequenceCutByBreak", "a\xC3\nb\xA9", "a\xC3\x83\nb\xC2\xA9", "a\xC3\x83\nb\xC2\xA9"},
        {"Utf8MarkDeclares",
         "\xEF\xBB\xBF"
         "caf\xE9",
         "caf\xEF\xBF\xBD", "caf\xEF\xBF\xBD"},
        {"NulByte", std::string("ab\0c\xE9", 5), "ab", std::string("ab\0c\xC3\xA9", 6)},
        {"Utf16LittleMark", "\xFF\xFE" + Utf16Bytes(Latin, false), LatinUtf8, LatinUtf8},
        {"Utf16BigMark", "\xFE\xFF" + Utf16Bytes(Latin, true), LatinUtf8, LatinUtf8},
        {"Utf16LittleNoMark", Utf16Bytes(Latin, false), LatinUtf8, LatinUtf8},
        {"Utf16BigNoMark", Utf16Bytes(Latin, true), LatinUtf8, LatinUtf8},
        // The window's cut is at the NUL unit, not at the zero byte of every unit.
        {"Utf16NulUnit", "\xFF\xFE" + Utf16Bytes(std::u16string(u"ab\0cd", 5), false), "ab",
         std::string("ab\0cd", 5)},
        {"Utf16OddLastByte", "\xFF\xFE" + Utf16Bytes(u"ab", false) + "c", "ab", "ab"},
        // Zeros that do not alternate are no UTF-16.
        {"BinaryZeros", std::string("\0\0\0\0a@b.de", 10), "", std::string("\0\0\0\0a@b.de", 10)},
    };
}

class PlainText : public testing::TestWithParam<TDecodeCase> {};

TEST_P(PlainText, DecodesTheWholeText) {
    EXPECT_EQ(DecodePlainText(GetParam().Bytes, TNulBytes::EndTheText), GetParam().UpToNul);
    EXPECT_EQ(DecodePlainText(GetParam().Bytes, TNulBytes::AreText), GetParam().Whole);
}

// A stream reader holds a small buffer: it detects the encoding on the first bytes, then
// decodes what lies before the last line break and keeps the rest for the next read.
TEST_P(PlainText, DecodesTheSameInChunksOfCompleteLines) {
    const std::string& Bytes = GetParam().Bytes;
    for (std::size_t ReadSize : {1u, 2u, 3u, 7u, 64u}) {
        const TDetectedEncoding Detected = DetectTextEncoding(Bytes);
        std::string Pending, Out, Buffer;
        for (std::size_t Pos = Detected.MarkLength; Pos < Bytes.size(); Pos += ReadSize) {
            Pending += Bytes.substr(Pos, ReadSize);
            const std::size_t Cut = CompleteLinesLength(Pending, Detected.Encoding);
            Out += DecodeTextChunk(std::string_view(Pending).substr(0, Cut), Detected.Encoding,
                                   Buffer);
            Pending.erase(0, Cut);
        }
        Out += DecodeTextChunk(Pending, Detected.Encoding, Buffer);
        EXPECT_EQ(Out, GetParam().Whole) << "reads of " << ReadSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlainText, testing::ValuesIn(Cases()),
                         [](const auto& Info) { return Info.param.Name; });

TEST(PlainText, ValidUtf8IsHandedBackWithoutACopy) {
    const std::string Text = "a@b.de\n\xC3\xA9\n";
    std::string Buffer;
    EXPECT_EQ(DecodeTextChunk(Text, TTextEncoding::Utf8OrWindows1252, Buffer).data(), Text.data());
}

TEST(PlainText, FindsTheLastLineBreakOfTheEncoding) {
    using E = TTextEncoding;
    EXPECT_EQ(CompleteLinesLength("ab\ncd\ref", E::Utf8OrWindows1252), 6u);
    EXPECT_EQ(CompleteLinesLength("abc", E::Utf8), 0u);
    // A 0A byte that is half of another unit is no break.
    EXPECT_EQ(CompleteLinesLength(std::string("\n\0\x0A\x0D", 4), E::Utf16LittleEndian), 2u);
    EXPECT_EQ(CompleteLinesLength(std::string("x\x0A\0y", 4), E::Utf16LittleEndian), 0u);
    EXPECT_EQ(CompleteLinesLength(std::string("\0\r\0a\0", 5), E::Utf16BigEndian), 2u);
}

TEST(PlainText, TellsUtf16ByItsNulsOnly) {
    using E = TTextEncoding;
    EXPECT_EQ(DetectTextEncoding(std::string("a\0b\0", 4)).Encoding, E::Utf16LittleEndian);
    EXPECT_EQ(DetectTextEncoding(std::string("\0a\0b", 4)).Encoding, E::Utf16BigEndian);
    // One unit is too little to tell; Cyrillic UTF-16 shows no NULs and is not recognised.
    EXPECT_EQ(DetectTextEncoding(std::string("a\0", 2)).Encoding, E::Utf8OrWindows1252);
    EXPECT_EQ(DetectTextEncoding(std::string("\x30\x04\x31\x04", 4)).Encoding,
              E::Utf8OrWindows1252);
    // A header full of zeros in both places, as binary files have, is not text.
    EXPECT_EQ(DetectTextEncoding(std::string("\x7F"
                                             "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                             20))
                  .Encoding,
              E::Utf8OrWindows1252);
    EXPECT_EQ(DetectTextEncoding("\xEF\xBB\xBFx").MarkLength, 3u);
    EXPECT_EQ(DetectTextEncoding("\xFF\xFEx").Encoding, E::Utf16LittleEndian);
}

} // namespace
} // namespace harvix::base
