// OpenDocument, RTF and EPUB documents written by LibreOffice, read through their plugins as
// the document reader drives them: each gives exactly the addresses a reader of it sees.
#include "FormatTestSupport.h"
#include "PluginHarness.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace harvix::filters::test {
namespace {

using namespace platform;

struct FormatCase {
    const PluginInfo* Plugin;
    const char* File;
    std::size_t MinChunks;
    std::set<std::string> Addresses;
    // Each must stand in the text as written; "\n" and "\t" mark line and cell breaks.
    std::vector<std::string> Lines;
};

void PrintTo(const FormatCase& Case, std::ostream* Out) {
    *Out << Case.File;
}

const std::set<std::string> Letter = {
    "body@example.com",       "editor@example.org",  "captain@example.org",
    "table.cell@example.org", "textbox@example.com", "page.two@example.com",
    "footnote@example.org",   "header@example.net",  "footer@example.net"};

std::set<std::string> Without(std::set<std::string> All, const std::set<std::string>& Gone) {
    for (const auto& Address : Gone)
        All.erase(Address);
    return All;
}

class FormatDocuments : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDocuments, GiveExactlyTheAddressesAReaderSees) {
    const FormatCase& Case = GetParam();
    LoadedPlugin Plugin(*Case.Plugin);
    ASSERT_TRUE(Plugin.Loaded());
    const ReadResult Result = ReadDocument(Plugin, FixturePath(Case.File));
    ASSERT_EQ(Result.InitResult, S_OK);
    EXPECT_TRUE(Result.EndedCleanly);
    EXPECT_GE(Result.Chunks.size(), Case.MinChunks);
    EXPECT_EQ(AddressesIn(Result.Utf8), Case.Addresses) << Result.Utf8;
    for (const auto& Line : Case.Lines)
        EXPECT_NE(Result.Utf8.find(Line), std::string::npos) << "missing: " << Line << "\nin:\n"
                                                             << Result.Utf8;
}

TEST_P(FormatDocuments, SmallPiecesGiveTheSameText) {
    const FormatCase& Case = GetParam();
    LoadedPlugin Plugin(*Case.Plugin);
    ASSERT_TRUE(Plugin.Loaded());
    EXPECT_EQ(ReadDocument(Plugin, FixturePath(Case.File), 5).Chunks,
              ReadDocument(Plugin, FixturePath(Case.File)).Chunks);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FormatDocuments,
    ::testing::Values(
        // Body, table, text box, footnote, header, footer, and the mailto target of a link
        // whose shown text is a name.
        FormatCase{&OdfPlugin,
                   "letter.odt",
                   2,
                   Letter,
                   {"Grüße aus Köln, second line of the body.\n",
                    "Or write to the editor editor@example.org  directly.\n",
                    "Captain\tcaptain@example.org\nTreasurer\ttable.cell@example.org\n",
                    "Header contact header@example.net\n"}},
        FormatCase{&OdfPlugin, "letter.ott", 2, Letter, {"Boxed textbox@example.com\n"}},
        // Tracked deletions are not read; comments, endnotes, tabs, line breaks and spaces are.
        // "café@example.com" is a word's fragment, not an address.
        FormatCase{&OdfPlugin,
                   "remarks.odt",
                   1,
                   {"chair@example.org", "deputy@example.org", "secretary@example.org",
                    "reviewer@example.net", "cafe.owner@example.com", "endnote@example.org"},
                   {"Chair\tchair@example.org\nDeputy   deputy@example.org\n",
                    "Comment from reviewer@example.net\n", "Café owner café@example.com"}},
        // A row per line, cells apart by a tab, empty cells kept as tabs between text.
        FormatCase{
            &OdfPlugin,
            "crew.ods",
            1,
            {"alice@example.com", "bob@example.org", "sponsor@example.net"},
            {"Name\tMail\tSeat\n", "Alice\talice@example.com\t3\n", "Bob\t\tbob@example.org\n"}},
        // A chunk per slide, speaker notes with their slide.
        FormatCase{&OdfPlugin,
                   "talk.odp",
                   2,
                   {"slide.one@example.com", "notes@example.org", "speaker@example.net",
                    "results@example.org"},
                   {"Welcome to the regatta\nSlide contact slide.one@example.com\n",
                    "Speaker notes: notes@example.org\n",
                    "Contact the speaker speaker@example.net"}},
        // RTF: headers and footers, footnotes, the text box, the HYPERLINK field's target.
        FormatCase{&RtfPlugin,
                   "letter-rtf.doc",
                   1,
                   Letter,
                   {"Grüße aus Köln, second line of the body.\n", "write to the editor editor@",
                    "Captain\tcaptain@example.org\t"}},
        // The comment is a \* destination and the deletion is tracked: neither is read.
        FormatCase{&RtfPlugin,
                   "remarks.rtf",
                   1,
                   {"chair@example.org", "deputy@example.org", "secretary@example.org",
                    "cafe.owner@example.com", "endnote@example.org"},
                   {"Minutes of the spring meeting.\n", "Chair\tchair@example.org\nDeputy",
                    "Café owner café@example.com is not an address"}},
        // EPUB as LibreOffice writes it: no headers or footers, and the tracked deletion as
        // plain text glued to the sentence before it, as a reader of the book sees it.
        FormatCase{&EpubPlugin,
                   "letter.epub",
                   1,
                   Without(Letter, {"header@example.net", "footer@example.net"}),
                   {"Grüße aus Köln, second line of the body.\n",
                    "write to the editor editor@example.org  directly."}},
        FormatCase{&EpubPlugin,
                   "remarks.epub",
                   1,
                   {"meeting.deleted@example.com", "chair@example.org", "deputy@example.org",
                    "secretary@example.org", "cafe.owner@example.com", "endnote@example.org"},
                   {"Chair", "Endnote by endnote@example.org\n"}}));

} // namespace
} // namespace harvix::filters::test
