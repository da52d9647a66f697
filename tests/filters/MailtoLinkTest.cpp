// The one "mailto:" rule of every filter: what a link gives, and that the legacy PowerPoint
// reader, which once had a rule of its own, now follows it.
#include "MailtoLink.h"

#include "DocumentText.h"
#include "PowerPointRecords.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::filters {
namespace {

// Each value is one case of the mailto rule. Addresses is the expected result of MailtoAddresses,
// with addresses joined by single spaces, or empty when the link gives none. PrintTo makes gtest
// show Name instead of the struct's bytes.
struct TLinkCase {
    const char* Name;
    std::string Link;
    std::string Addresses;
    friend void PrintTo(const TLinkCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class MailtoLink : public testing::TestWithParam<TLinkCase> {};

TEST_P(MailtoLink, GivesTheAddressesOfTheLink) {
    EXPECT_EQ(MailtoAddresses(GetParam().Link), GetParam().Addresses);
}

// Together the cases show the order of work. Leading white space is skipped, and the scheme
// matches in any case. The link is cut at '?', a quote or white space, and only then
// percent-decoded, which is why %3F survives as '?'. It is then split on commas and on decoded
// spaces or control characters, and empty pieces are dropped. An escape without two hex digits
// stays as written. The last argument names each test after Name, so Name must stay unique and fit
// gtest's naming.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailtoLink,
    testing::Values(
        TLinkCase{"Plain", "mailto:a@example.org", "a@example.org"},
        TLinkCase{"SchemeInAnyCase", "MailTo:A@Example.org", "A@Example.org"},
        TLinkCase{"LeadingWhiteSpaceSkipped", " \t\r\nmailto:a@example.org", "a@example.org"},
        TLinkCase{"QueryDropped", "mailto:a@example.org?subject=Hi&cc=b@example.org",
                  "a@example.org"},
        TLinkCase{"EndsAtAQuote", "mailto:a@example.org\" \\o \"tip\"", "a@example.org"},
        TLinkCase{"EndsAtWhiteSpace", "mailto:a@example.org more words", "a@example.org"},
        TLinkCase{"EndsAtATab", "mailto:a@example.org\tx", "a@example.org"},
        TLinkCase{"PercentDecoded", "mailto:first%2Elast%40Example.org", "first.last@Example.org"},
        TLinkCase{"LowerCaseHexDecoded", "mailto:a%2eb@example.org", "a.b@example.org"},
        TLinkCase{"BrokenEscapesKept", "mailto:a%4@example.org%", "a%4@example.org%"},
        TLinkCase{"EscapeAtTheEndKept", "mailto:a@example.org%4", "a@example.org%4"},
        TLinkCase{"EscapedQueryMarkIsNoEnd", "mailto:a@example.org%3Fx", "a@example.org?x"},
        TLinkCase{"TwoAddresses", "mailto:a@example.org,b@example.net",
                  "a@example.org b@example.net"},
        TLinkCase{"EscapedCommaAndSpace", "mailto:a@example.org%2C%20b@example.net",
                  "a@example.org b@example.net"},
        TLinkCase{"EmptyPiecesDropped", "mailto:,,a@example.org,,", "a@example.org"},
        TLinkCase{"ControlCharactersSeparate", "mailto:a@example.org%0Ab@example.net%00",
                  "a@example.org b@example.net"},
        TLinkCase{"NonAsciiBytesKept", "mailto:m%C3%BCller@example.de", "m\xC3\xBCller@example.de"},
        TLinkCase{"SchemeOnly", "mailto:", ""},
        TLinkCase{"QueryOnly", "mailto:?to=a@example.org", ""},
        TLinkCase{"OtherScheme", "http://example.org/mailto:a@example.org", ""},
        TLinkCase{"SchemeCut", "mailt", ""}, TLinkCase{"Empty", "", ""}),
    [](const auto& Info) { return Info.param.Name; });

// FieldMailtoAddresses accepts a whole field instruction: the HYPERLINK keyword in any case, then
// the quoted target, which gets the same mailto rule. A target that ends before the scheme is
// complete gives nothing.
TEST(FieldMailto, FindsTheTargetInAnInstructionInAnyCase) {
    EXPECT_EQ(FieldMailtoAddresses(" HYPERLINK \"mailto:a@example.org?subject=x\" \\o \"tip\""),
              "a@example.org");
    EXPECT_EQ(FieldMailtoAddresses("hyperlink \"MAILTO:A%40example.org\""), "A@example.org");
    EXPECT_EQ(FieldMailtoAddresses("HYPERLINK \"http://example.org/\""), "");
    EXPECT_EQ(FieldMailtoAddresses("HYPERLINK \"mailto"), "");
    EXPECT_EQ(FieldMailtoAddresses(""), "");
}

// A PowerPoint document stream with one hyperlink whose target is Link, in UTF-16.
std::vector<std::uint8_t> HyperlinkRecords(const std::u16string& Link) {
    // Writes an 8-byte record header in little-endian order: the 16-bit version/instance word, the
    // 16-bit type, then the 32-bit length of the record's body.
    const auto Header = [](std::vector<std::uint8_t>& Out, std::uint16_t VersionAndInstance,
                           std::uint16_t Type, std::uint32_t Length) {
        for (const std::uint32_t Value : {std::uint32_t{VersionAndInstance}, std::uint32_t{Type}})
            for (int Byte = 0; Byte < 2; ++Byte)
                Out.push_back(static_cast<std::uint8_t>(Value >> (8 * Byte)));
        for (int Byte = 0; Byte < 4; ++Byte)
            Out.push_back(static_cast<std::uint8_t>(Length >> (8 * Byte)));
    };
    // Length of the target in bytes: two per UTF-16 unit, with no terminator.
    const auto Units = static_cast<std::uint32_t>(2 * Link.size());
    std::vector<std::uint8_t> Out;
    // The container's body holds only the atom, so its length is the atom's 8-byte header plus the
    // string. For "mailto:" (7 units) that is 8 + 14 = 22.
    Header(Out, 0x000F, 0x0FD7, 8 + Units); // ExHyperlinkContainer
    Header(Out, 0x0000, 0x0FBA, Units);     // CStringAtom
    // Each unit is written low byte first, matching the little-endian headers.
    for (const char16_t Unit : Link) {
        Out.push_back(static_cast<std::uint8_t>(Unit & 0xFF));
        Out.push_back(static_cast<std::uint8_t>(Unit >> 8));
    }
    return Out;
}

// Runs the legacy record reader over the crafted stream and joins all its chunks. The trailing
// "\n" in the expectations below is part of the reader's output.
std::u16string PowerPointText(const std::u16string& Link) {
    const std::vector<std::uint8_t> Records = HyperlinkRecords(Link);
    DocumentText Text;
    ReadPowerPointRecords(Records.data(), Records.size(), Text);
    std::u16string All;
    for (const auto& Chunk : Text.TakeChunks())
        All += Chunk;
    return All;
}

TEST(FieldMailto, PowerPointHyperlinksFollowTheSameRule) {
    // Its own rule stopped only at '?' and decoded nothing.
    EXPECT_EQ(PowerPointText(u"MAILTO:sales%40example.org?subject=x"), u"sales@example.org\n");
    EXPECT_EQ(PowerPointText(u"mailto:a@example.org \"tip\""), u"a@example.org\n");
    EXPECT_EQ(PowerPointText(u"mailto:a@example.org,b@example.net"),
              u"a@example.org b@example.net\n");
    // A target that is not mailto gives no text at all, not even a line end.
    EXPECT_EQ(PowerPointText(u"http://example.org/"), u"");
}

} // namespace
} // namespace harvix::filters
