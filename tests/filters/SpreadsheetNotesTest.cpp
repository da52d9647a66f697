// Places of a workbook beyond its cells that hold addresses in real files: cell notes (plain
// and threaded) and page headers and footers.
#include "PluginHarness.h"
#include "TestFolder.h"
#include "ZipWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace harvix::filters::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// Relationship type prefixes and the SpreadsheetML namespace used to build the parts. Threaded
// comments use a relationship namespace of their own.
const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string Threaded = "http://schemas.microsoft.com/office/2017/10/relationships";

std::vector<ZipEntry> Workbook(const std::string& SheetTail, const std::string& SheetRels,
                               std::vector<ZipEntry> More) {
    std::vector<ZipEntry> Entries = {
        {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + Rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
                                "\"><sheets><sheet name=\"One\" r:id=\"s1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"s1\" Type=\"" + Rel +
                                           "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                           "</Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + Main +
             "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>cell@example.com</t>"
             "</is></c></row></sheetData>" +
             SheetTail + "</worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels", "<Relationships>" + SheetRels + "</Relationships>"},
    };
    // More is taken by value so its entries can be moved in.
    for (auto& Entry : More)
        Entries.push_back(std::move(Entry));
    return Entries;
}

class SpreadsheetNotes : public ::testing::Test {
protected:
    // Writes the entries as book.xlsx in the scratch folder and reads the file with the OOXML
    // plugin. Both checks are expectations, so the text is still returned for the caller's own
    // checks to report.
    std::string Read(const std::vector<ZipEntry>& Entries) {
        const std::string Path = (Folder / "book.xlsx").string();
        EXPECT_TRUE(WriteZip(Path, Entries));
        LoadedPlugin Plugin(OoxmlPlugin);
        const ReadResult Result = ReadDocument(Plugin, Path);
        EXPECT_EQ(Result.Failure(), S_OK);
        return Result.Utf8;
    }

    // Scratch is declared before Folder, so it is built first. Folder refers into it and stays
    // valid for as long as the fixture lives.
    const harvix::test::TTestFolder Scratch;
    const fs::path& Folder = Scratch.Path();
};

// Relationship targets are relative to the sheet's own folder, so ../comments1.xml resolves to
// xl/comments1.xml.
TEST_F(SpreadsheetNotes, NotesAndThreadedCommentsAreRead) {
    const std::string Text = Read(Workbook(
        "",
        "<Relationship Id=\"c1\" Type=\"" + Rel +
            "/comments\" Target=\"../comments1.xml\"/><Relationship Id=\"t1\" Type=\"" + Threaded +
            "/threadedComment\" Target=\"../threadedComments/thread1.xml\"/>",
        {{"xl/comments1.xml",
          "<comments xmlns=\"" + Main +
              "\"><authors><author>Ann</author></authors><commentList>"
              "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><b/></rPr><t>Ann:</t></r>"
              "<r><t xml:space=\"preserve\"> ask note@example.com</t></r></text></comment>"
              "<comment ref=\"B1\" authorId=\"0\"><text><t>second@example.com</t></text>"
              "</comment></commentList></comments>"},
         {"xl/threadedComments/thread1.xml",
          "<ThreadedComments xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2018/"
          "threadedcomments\"><threadedComment ref=\"A1\" id=\"{1}\"><text>reply to "
          "thread@example.com</text></threadedComment><threadedComment ref=\"A1\" id=\"{2}\">"
          "<text>and again@example.com</text></threadedComment></ThreadedComments>"}}));
    EXPECT_NE(Text.find("cell@example.com\n"), std::string::npos) << Text;
    // The two runs of the first note join into one line, and the leading space kept by xml:space
    // separates "Ann:" from the rest.
    EXPECT_NE(Text.find("Ann: ask note@example.com\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("second@example.com\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("reply to thread@example.com\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("and again@example.com\n"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("Ann\n"), std::string::npos) << "authors are not notes";
}

TEST_F(SpreadsheetNotes, PageHeadersAndFootersAreReadWithoutTheirCodes) {
    // In the XML, &amp; stands for '&'. That gives the header codes &L, &C and &R for sections,
    // &"Arial,Bold" for the font, and &D and &P for date and page.
    const std::string Text =
        Read(Workbook("<headerFooter><oddHeader>&amp;L&amp;\"Arial,Bold\"head@example.com&amp;R"
                      "&amp;D</oddHeader><oddFooter>&amp;Cfoot@example.com&amp;RPage &amp;P"
                      "</oddFooter><firstFooter>first@example.com</firstFooter></headerFooter>",
                      "", {}));
    EXPECT_NE(Text.find("head@example.com\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("foot@example.com\tPage \n"), std::string::npos) << Text;
    // firstFooter is read too, even though headerFooter carries no differentFirst attribute.
    EXPECT_NE(Text.find("first@example.com\n"), std::string::npos) << Text;
    // The font name inside the &"..." code must not reach the text.
    EXPECT_EQ(Text.find("Arial"), std::string::npos) << Text;
}

} // namespace
} // namespace harvix::filters::test
