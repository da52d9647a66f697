// Damaged, truncated and hostile mail, OpenDocument, RTF and EPUB files end with a failed Init,
// the document error of the reader, never with a crash, a hang or memory without bound.
#include "FilterResults.h"
#include "FormatTestSupport.h"
#include "MailWriter.h"
#include "PluginHarness.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::filters::test {
namespace {

using namespace platform;

// A DTD in which each entity repeats the one below it seven or eight times, so &lol9; stands for
// tens of millions of copies of lol; it is put in front of the XML parts below.
const std::string BillionLaughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n"
                                  " <!ENTITY lol \"lol\">\n"
                                  " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                                  " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
                                  " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
                                  " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
                                  " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
                                  " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
                                  " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
                                  " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
                                  " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
                                  "]>\n";

// Seed shifts where the sequence starts, so Noise(n, 7) is Noise(n + 7, 0) without its first 7
// bytes.
std::string Noise(std::size_t Size, unsigned Seed) {
    std::string Out(Size, '\0');
    for (std::size_t I = 0; I < Size; ++I)
        Out[I] = static_cast<char>(((I + Seed) * 2654435761u) >> 13);
    return Out;
}

class FormatHostile : public ::testing::Test {
protected:
    // Loads the plugin afresh for each call, writes Bytes under Name in the scratch folder, keeps
    // the text read in LastText for later checks and returns only the Init result.
    HRESULT Init(const PluginInfo& Info, const std::string& Name, const std::string& Bytes) {
        LoadedPlugin Plugin(Info);
        EXPECT_TRUE(Plugin.Loaded());
        const ReadResult Result = ReadDocument(Plugin, Folder.Write(Name, Bytes));
        LastText = Result.Utf8;
        return Result.InitResult;
    }
    ScratchFolder Folder;
    std::string LastText;
};

TEST_F(FormatHostile, EmptyForeignAndCutFilesFail) {
    struct Fixture {
        const PluginInfo* Plugin;
        const char* File;
    };
    for (const Fixture& F : {Fixture{&OdfPlugin, "letter.odt"}, Fixture{&OdfPlugin, "crew.ods"},
                             Fixture{&OdfPlugin, "talk.odp"}, Fixture{&EpubPlugin, "letter.epub"},
                             Fixture{&RtfPlugin, "remarks.rtf"}}) {
        // Unlike the OOXML and legacy fixtures, these cuts must all fail Init, with no allowance
        // for a read that ends cleanly.
        const std::string Whole = harvix::test::ReadWhole(FixturePath(F.File));
        EXPECT_NE(Init(*F.Plugin, "empty", ""), S_OK) << F.File;
        EXPECT_NE(Init(*F.Plugin, "noise", Noise(20000, 7)), S_OK) << F.File;
        // The kept sizes are 8 bytes, half the file, and all but the last 30 bytes.
        for (const std::size_t Keep : {std::size_t{8}, Whole.size() / 2, Whole.size() - 30})
            EXPECT_NE(Init(*F.Plugin, "cut", Whole.substr(0, Keep)), S_OK)
                << F.File << " cut at " << Keep;
    }
    // Mail has no sample file here, so only empty and noisy input are tried.
    EXPECT_NE(Init(MailPlugin, "empty.eml", ""), S_OK);
    EXPECT_NE(Init(MailPlugin, "noise.eml", Noise(20000, 3)), S_OK);
}

TEST_F(FormatHostile, RandomBytesAfterTheRtfSignatureFail) {
    // Twenty seeds, each putting 4000 noise bytes after a valid RTF opening.
    for (unsigned Seed = 1; Seed <= 20; ++Seed)
        EXPECT_NE(Init(RtfPlugin, "random.rtf", "{\\rtf1 " + Noise(4000, Seed)), S_OK) << Seed;
}

TEST_F(FormatHostile, RtfNestedWithoutEndFailsWithinItsBounds) {
    // Two million opening braces with no closing one must fail.
    EXPECT_NE(Init(RtfPlugin, "deep.rtf", "{\\rtf1 " + std::string(2000000, '{')), S_OK);
    const std::string Balanced =
        "{\\rtf1 " + std::string(5000, '{') + "deep@example.org" + std::string(5000, '}') + "}";
    // 5000 balanced levels stay within the bounds: Init succeeds and the innermost text is read.
    EXPECT_EQ(Init(RtfPlugin, "nested.rtf", Balanced), S_OK);
    EXPECT_NE(LastText.find("deep@example.org"), std::string::npos);
}

TEST_F(FormatHostile, BillionLaughsInOpenDocumentAndEpubFail) {
    const std::string Laughs = BillionLaughs + "<office:document-content "
                                               "xmlns:office=\"urn:oasis:names:tc:opendocument:"
                                               "xmlns:office:1.0\" xmlns:text=\"urn:oasis:names:tc:"
                                               "opendocument:xmlns:text:1.0\"><office:body><office:"
                                               "text><text:p>&lol9;</text:p></office:text></office:"
                                               "body></office:document-content>";
    const std::string Odt = (Folder.Path() / "laughs.odt").string();
    // The package holds only a mimetype and a content.xml whose paragraph uses &lol9;.
    ASSERT_TRUE(WriteZip(
        Odt, {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", Laughs}}));
    LoadedPlugin Odf(OdfPlugin);
    EXPECT_NE(ReadDocument(Odf, Odt).InitResult, S_OK);

    const std::string Epub = (Folder.Path() / "laughs.epub").string();
    // In EPUB the entity sits in an attribute of the package file that the container points to.
    ASSERT_TRUE(WriteZip(
        Epub, {{"mimetype", "application/epub+zip"},
               {"META-INF/container.xml",
                "<container><rootfiles><rootfile full-path=\"book.opf\"/></rootfiles></container>"},
               {"book.opf", BillionLaughs + "<package><manifest><item id=\"&lol9;\" href=\"a\"/>"
                                            "</manifest></package>"}}));
    LoadedPlugin EpubReader(EpubPlugin);
    EXPECT_NE(ReadDocument(EpubReader, Epub).InitResult, S_OK);
}

TEST_F(FormatHostile, EncryptedOpenDocumentSaysPassword) {
    const std::string Path = (Folder.Path() / "locked.odt").string();
    // content.xml holds noise; the manifest's encryption-data entry must be enough for
    // FILTER_E_PASSWORD.
    ASSERT_TRUE(WriteZip(
        Path, {{"mimetype", "application/vnd.oasis.opendocument.text"},
               {"META-INF/manifest.xml",
                "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:"
                "manifest:1.0\"><manifest:file-entry manifest:full-path=\"content.xml\">"
                "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"},
               {"content.xml", Noise(3000, 5)}}));
    LoadedPlugin Plugin(OdfPlugin);
    EXPECT_EQ(ReadDocument(Plugin, Path).InitResult, FILTER_E_PASSWORD);
}

TEST_F(FormatHostile, AMillionRepeatedRowsAndCellsCostNothing) {
    // The first row stands for 1048576 rows of 16384 empty cells each, about 17 billion cells if
    // they were expanded.
    const std::string Content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table><table:table-row table:number-rows-repeated=\"1048576\">"
        "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"1000\"/>"
        "<table:table-cell><text:p>far@example.org</text:p></table:table-cell></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    const std::string Path = (Folder.Path() / "repeated.ods").string();
    // A package with content.xml alone, with no mimetype or manifest.
    ASSERT_TRUE(WriteZip(Path, {{"content.xml", Content}}));
    LoadedPlugin Plugin(OdfPlugin);
    const ReadResult Result = ReadDocument(Plugin, Path);
    ASSERT_EQ(Result.InitResult, S_OK);
    EXPECT_EQ(AddressesIn(Result.Utf8), std::set<std::string>{"far@example.org"});
    // The 1000 empty cells before the address give no tabs, so the text stays below 100 bytes.
    EXPECT_LT(Result.Utf8.size(), 100u) << "empty cells are no text";
}

// Builds the headers of a multipart message with the given boundary; the blank line ends the
// headers, so the parts follow.
std::string MultipartHead(const std::string& Boundary) {
    return "From: a@example.com\nSubject: parts\nMIME-Version: 1.0\n"
           "Content-Type: multipart/mixed; boundary=\"" +
           Boundary + "\"\n\n";
}

TEST_F(FormatHostile, HostileMessagesFail) {
    std::string EmptyParts = MultipartHead("b");
    // 20000 empty parts, each just a boundary line.
    for (int I = 0; I < 20000; ++I)
        EmptyParts += "--b\n";
    EmptyParts += "--b--\n";
    EXPECT_NE(Init(MailPlugin, "empty-parts.eml", EmptyParts), S_OK);

    std::string HeaderedParts = MultipartHead("b");
    // 20000 parts, each with headers and a line of text.
    for (int I = 0; I < 20000; ++I)
        HeaderedParts += "--b\nContent-Type: text/plain\n\nx\n";
    HeaderedParts += "--b--\n";
    EXPECT_NE(Init(MailPlugin, "many-parts.eml", HeaderedParts), S_OK);

    // A part that is opened but never followed by the closing --b-- line.
    const std::string Unclosed =
        MultipartHead("b") + "--b\nContent-Type: text/plain\n\nnever closed@example.org\n";
    EXPECT_NE(Init(MailPlugin, "unclosed.eml", Unclosed), S_OK);

    std::string Deep = "From: a@example.com\nMIME-Version: 1.0\n";
    // 3000 levels of multipart, each part's headers opening the next level with its own boundary.
    for (int Level = 0; Level < 3000; ++Level)
        Deep += "Content-Type: multipart/mixed; boundary=\"l" + std::to_string(Level) +
                "\"\n\n--l" + std::to_string(Level) + "\n";
    Deep += "Content-Type: text/plain\n\ndeep@example.org\n";
    EXPECT_NE(Init(MailPlugin, "deep.eml", Deep), S_OK);
}

TEST_F(FormatHostile, ADamagedMessageInAMailboxCostsOnlyItself) {
    // Two messages split by mbox From lines; the second is a multipart whose closing boundary
    // never comes.
    const std::string Mailbox = "From x Mon Jan  1 00:00:00 2024\n"
                                "From: whole@example.com\nSubject: ok\n\nFine.\n\n"
                                "From x Mon Jan  1 00:00:01 2024\n" +
                                MultipartHead("b") +
                                "--b\nContent-Type: text/plain\n\ncut@example.org\n";
    // Unlike the single unclosed message above, this must not fail Init, and the damaged message's
    // own addresses still appear beside the whole one.
    EXPECT_EQ(Init(MailPlugin, "inbox.mbox", Mailbox), S_OK);
    EXPECT_EQ(AddressesIn(LastText),
              (std::set<std::string>{"whole@example.com", "a@example.com", "cut@example.org"}));
}

} // namespace
} // namespace harvix::filters::test
