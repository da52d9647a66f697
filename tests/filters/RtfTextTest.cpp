// The RTF reader on snippets written for each of its rules: what a reader of the document sees,
// and which damage ends the read.
#include "RtfText.h"

#include "FormatTestSupport.h"
#include "Utf16.h"

#include <gtest/gtest.h>
#include <string>

namespace harvix::filters::test {
namespace {

// Reads an RTF snippet and returns all its chunks joined as UTF-8. The HRESULT is handed back only
// when Result is given, and any text read before a failure is still returned.
std::string Read(const std::string& Rtf, platform::HRESULT* Result = nullptr) {
    DocumentText Text;
    const platform::HRESULT Got = ReadRtfText(Rtf, Text);
    if (Result != nullptr)
        *Result = Got;
    std::string Utf8;
    for (const auto& Chunk : Text.TakeChunks())
        Utf8 += base::Utf16ToUtf8(Chunk);
    return Utf8;
}

// What names the rule and is printed as the case's name. Text is the exact UTF-8 the reader must
// give, including its closing line end.
struct RtfCase {
    const char* What;
    std::string Rtf;
    std::string Text;
};

void PrintTo(const RtfCase& Case, std::ostream* Out) {
    *Out << Case.What;
}

class RtfRules : public ::testing::TestWithParam<RtfCase> {};

TEST_P(RtfRules, GiveTheTextAReaderSees) {
    platform::HRESULT Result = platform::E_FAIL;
    EXPECT_EQ(Read(GetParam().Rtf, &Result), GetParam().Text);
    EXPECT_EQ(Result, platform::S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfRules,
    ::testing::Values(
        RtfCase{"paragraphs, tabs, lines", "{\\rtf1\\ansi one\\par two\\tab three\\line four}",
                "one\ntwo\tthree\nfour\n"},
        RtfCase{"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d\n"},
        // The byte is a letter of the code page, not the digits of its escape.
        RtfCase{"hex escape in the document's code page",
                "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9@example.com}", "café@example.com\n"},
        RtfCase{"code page of the current font",
                "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Times;}{\\f1\\fcharset204 "
                "Cyr;}}{\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} ok}",
                "Привет ok\n"},
        RtfCase{"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}",
                "日本\n"},
        RtfCase{"unicode with its fallback skipped", "{\\rtf1\\uc1 caf\\u233\\'e9 ok}",
                "café ok\n"},
        RtfCase{"two-character fallback", "{\\rtf1\\uc2 a\\u8212\\'97\\'97b}", "a—b\n"},
        RtfCase{"negative unicode and surrogate pairs", "{\\rtf1\\uc1 \\u-10179?\\u-8704?}", "😀\n"},
        RtfCase{"hidden and deleted text",
                "{\\rtf1 a{\\v hidden@example.com}b{\\deleted gone@example.com}c\\v x\\v0 d}",
                "abcd\n"},
        RtfCase{"a HYPERLINK field gives its mailto target after the shown text",
                "{\\rtf1 Write {\\field{\\*\\fldinst HYPERLINK \"mailto:to@example.org?subject=x\"}"
                "{\\fldrslt the desk}} now}",
                "Write the desk to@example.org  now\n"},
        RtfCase{"a control word after an empty group starts no field",
                "{\\rtf1 x{}\\field{\\*\\fldinst HYPERLINK \"mailto:a@example.org\"}} y}", "x\n"},
        RtfCase{"other fields give only their result",
                "{\\rtf1 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}", "Page 3\n"},
        RtfCase{"pictures with binary data are passed over", "{\\rtf1 a{\\pict\\bin6 }}{\\x}}b}",
                "ab\n"},
        RtfCase{"tables and metadata are passed over",
                "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\stylesheet{\\s0 Normal;}}"
                "{\\info{\\author author@example.com}}x}",
                "x\n"},
        RtfCase{"unknown starred destinations are passed over",
                "{\\rtf1 a{\\*\\annotation note@example.com}b{\\*\\unknownword z}c}", "abc\n"},
        RtfCase{"footnotes and headers stand apart from the body",
                "{\\rtf1 end{\\footnote note@example.org}more{\\header head@example.org}}",
                "end\nnote@example.org\nmore\nhead@example.org\n"},
        RtfCase{"text boxes of shapes, without their properties",
                "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn name}{\\sv v}}{\\shptxt box@example.com}}"
                "{\\shprslt box@example.com}}}",
                "box@example.com\n"},
        RtfCase{"text after the document's group is not read",
                std::string("{\\rtf1 a}\0\0 junk", 16), "a\n"}));

struct DamageCase {
    const char* What;
    std::string Rtf;
};

void PrintTo(const DamageCase& Case, std::ostream* Out) {
    *Out << Case.What;
}

class RtfDamage : public ::testing::TestWithParam<DamageCase> {};

// The returned text is ignored. Only a failed HRESULT counts, whatever was read before the damage.
TEST_P(RtfDamage, EndsTheReadWithAnError) {
    platform::HRESULT Result = platform::S_OK;
    Read(GetParam().Rtf, &Result);
    EXPECT_TRUE(platform::Failed(Result));
}

// Each snippet breaks one limit: no RTF header, an unclosed group, a raw control byte, a \bin
// count beyond the data, a hex escape cut at the end, or a 40-letter control word. The nesting
// case opens 20000 groups after the document's own and closes them with 20001 braces, so only its
// depth is wrong.
INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfDamage,
    ::testing::Values(DamageCase{"no RTF", "plain text"},
                      DamageCase{"group never closed", "{\\rtf1 text {\\b bold}"},
                      DamageCase{"control byte in the text", std::string("{\\rtf1 a\x01 b}")},
                      DamageCase{"NUL byte in the text", std::string("{\\rtf1 a\0b}", 9)},
                      DamageCase{"binary data beyond the end", "{\\rtf1 {\\pict\\bin99999 ab}}"},
                      DamageCase{"cut hex escape", "{\\rtf1 \\'e"},
                      DamageCase{"overlong control word",
                                 "{\\rtf1 \\" + std::string(40, 'a') + " x}"},
                      DamageCase{"nesting beyond any document",
                                 "{\\rtf1 " + std::string(20000, '{') + std::string(20001, '}')}));

} // namespace
} // namespace harvix::filters::test
