// The plugins as the application finds them: the document reader resolves each extension
// through the registry hive in the application folder and loads the plugin from filters/.
#include "MailWriter.h"
#include "PluginHarness.h"
#include "ReadDocument.h"
#include "TestFolder.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace harvix::filters::test {
namespace {

namespace fs = std::filesystem;

// One parameter: a fixture, the name it is copied under, and strings that must all occur in the
// text read.
struct ReaderCase {
    const char* Fixture;
    const char* SavedAs; // the document under this name, so every extension is resolved
    std::vector<std::string> Expected;
};

// gtest calls PrintTo to describe a parameter, so failures are named by the saved name.
void PrintTo(const ReaderCase& Case, std::ostream* Out) {
    *Out << Case.SavedAs;
}

class ThroughTheReader : public ::testing::TestWithParam<ReaderCase> {
protected:
    harvix::test::TTestFolder Scratch;
    // Declared after Scratch, so it binds to a folder that already exists.
    const fs::path& Folder = Scratch.Path();
};

TEST_P(ThroughTheReader, ReadsTheDocumentWithItsRegisteredPlugin) {
    const ReaderCase& Case = GetParam();
    const fs::path Path = Folder / Case.SavedAs;
    // The copy carries the SavedAs name, so the reader chooses the plugin by that name's extension
    // and not by the fixture's.
    fs::copy_file(FixturePath(Case.Fixture), Path);
    std::string Text;
    // Each expected string is searched for on its own, so their order in the text does not matter.
    ASSERT_TRUE(sources::ReadDocumentText(Path.string(), Text));
    for (const auto& Expected : Case.Expected)
        EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << " not in:\n" << Text;
}

// LETTER.PDF checks that extension lookup ignores case, and talk.pps is the .ppt fixture under
// another extension. Tabs and newlines inside the expected strings check cell layout as well as
// addresses.
INSTANTIATE_TEST_SUITE_P(
    EveryExtension, ThroughTheReader,
    ::testing::Values(
        ReaderCase{"letter.pdf", "letter.pdf", {"page.two@example.com", "footnote@example.org"}},
        ReaderCase{"letter.pdf", "LETTER.PDF", {"body@example.com"}},
        ReaderCase{"letter.docx", "letter.docx", {"editor@example.org", "header@example.net"}},
        ReaderCase{"crew.xlsx", "crew.xlsx", {"Alice\talice@example.com\n"}},
        ReaderCase{"talk.pptx", "talk.pptx", {"notes@example.org"}},
        ReaderCase{"talk.ppsx", "talk.ppsx", {"speaker@example.net"}},
        ReaderCase{"letter.doc", "letter.doc", {"table.cell@example.org", "Grüße"}},
        ReaderCase{"crew.xls", "crew.xls", {"bob@example.org"}},
        ReaderCase{"talk.ppt", "talk.ppt", {"slide.one@example.com"}},
        ReaderCase{"talk.ppt", "talk.pps", {"results@example.org"}},
        ReaderCase{"letter.odt", "letter.odt", {"editor@example.org", "footer@example.net"}},
        ReaderCase{"letter.ott", "letter.ott", {"Captain\tcaptain@example.org"}},
        ReaderCase{"crew.ods", "crew.ods", {"Bob\t\tbob@example.org"}},
        ReaderCase{"talk.odp", "talk.odp", {"notes@example.org"}},
        ReaderCase{"letter-rtf.doc", "letter.rtf", {"editor@example.org", "Grüße"}},
        ReaderCase{"letter.epub", "letter.epub", {"footnote@example.org"}},
        // RTF saved under a .doc name keeps its footnotes, text boxes and links.
        ReaderCase{"letter-rtf.doc",
                   "letter-rtf.doc",
                   {"editor@example.org", "footnote@example.org", "textbox@example.com"}}));

TEST(ThroughTheReaderMail, MessagesAndMailboxesAreReadByTheMailPlugin) {
    const harvix::test::TTestFolder Scratch;
    const fs::path& Folder = Scratch.Path();
    // The sender's name is an encoded word and the body is quoted-printable, both built by the
    // MailWriter helpers. The text read must show both decoded.
    const std::string Message = "From: " + EncodedWord("Zoë") +
                                " <zoe@example.com>\nMessage-ID: <id@mail.example.com>\n"
                                "Content-Type: text/plain; charset=utf-8\n"
                                "Content-Transfer-Encoding: quoted-printable\n\n" +
                                QuotedPrintable("Grüße from body@example.org\n");
    std::ofstream(Folder / "note.eml") << Message;
    // The mailbox holds the same message twice, each copy after its own "From " separator line.
    std::ofstream(Folder / "inbox.mbox") << "From x Mon Jan  1 00:00:00 2024\n" + Message +
                                                "\nFrom x Mon Jan  1 00:00:01 2024\n" + Message;
    for (const char* Name : {"note.eml", "inbox.mbox"}) {
        // On a thread of its own that ends after the plugin is unloaded, as in the window.
        std::string Text;
        bool Done = false;
        std::thread Reader(
            [&] { Done = sources::ReadDocumentText((Folder / Name).string(), Text); });
        Reader.join();
        ASSERT_TRUE(Done) << Name;
        EXPECT_NE(Text.find("From: Zoë <zoe@example.com>\n"), std::string::npos) << Text;
        // Body lines come back ending in CRLF while the header line ends in LF, as the expected
        // strings show.
        EXPECT_NE(Text.find("Grüße from body@example.org\r\n"), std::string::npos) << Text;
        // The Message-ID value must not appear anywhere in the text.
        EXPECT_EQ(Text.find("id@mail"), std::string::npos) << Text;
    }
    // A multipart message whose boundary is opened but never closed must fail the read.
    std::ofstream(Folder / "unclosed.eml")
        << "From: a@example.com\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\nopen\n";
    std::string Text;
    EXPECT_FALSE(sources::ReadDocumentText((Folder / "unclosed.eml").string(), Text));
}

TEST(ThroughTheReaderThreads, AReadingThreadEndsSafelyAfterThePluginIsUnloaded) {
    // The window reads on a worker thread that ends after the reader has unloaded the plugin;
    // nothing the plugin's libraries left on that thread may point into unloaded code.
    for (int Round = 0; Round < 3; ++Round) {
        // Fixtures for several plugins, each read on a new thread that is joined at once. Three
        // rounds give every thread end three chances to touch code that has already been unloaded.
        for (const char* Fixture : {"letter.docx", "talk.ppt", "letter.pdf", "letter.doc",
                                    "letter.odt", "letter.epub", "letter-rtf.doc"}) {
            std::string Text;
            bool Done = false;
            std::thread Reader(
                [&] { Done = sources::ReadDocumentText(FixturePath(Fixture), Text); });
            Reader.join();
            EXPECT_TRUE(Done) << Fixture;
            EXPECT_NE(Text.find("@example."), std::string::npos) << Fixture;
        }
    }
}

TEST_F(ThroughTheReader, ANameThatIsNotUtf8ReachesThePluginAsItsBytes) {
    // The one byte "\xE9" is not valid UTF-8, so the read only succeeds if the name reaches the
    // plugin unchanged.
    const fs::path Path = Folder / "caf\xE9.docx";
    fs::copy_file(FixturePath("letter.docx"), Path);
    std::string Text;
    ASSERT_TRUE(sources::ReadDocumentText(Path.string(), Text));
    EXPECT_NE(Text.find("editor@example.org"), std::string::npos) << Text;
}

TEST_F(ThroughTheReader, ChunksComeInPiecesThatJoinIntoTheWholeText) {
    std::string Whole;
    ASSERT_TRUE(sources::ReadDocumentText(FixturePath("letter.pdf"), Whole));
    std::vector<std::string> Pieces;
    const sources::TDocumentRead Read =
        sources::ReadDocumentChunks(FixturePath("letter.pdf"), [&](std::string_view P) {
            Pieces.emplace_back(P);
            return true;
        });
    ASSERT_TRUE(Read.Ok) << Read.Detail;
    // letter.pdf has more than one page, so it must come in at least two pieces.
    EXPECT_GE(Pieces.size(), 2u) << "one piece per page";
    std::string Joined;
    for (const auto& Piece : Pieces) {
        EXPECT_FALSE(Piece.empty());
        Joined += Piece;
    }
    // The joined pieces equal the text from ReadDocumentText, so pieces neither overlap nor drop
    // text between them.
    EXPECT_EQ(Joined, Whole);

    // A caller that has seen enough stops the read; the filter is released all the same.
    int Calls = 0;
    const sources::TDocumentRead Stopped = sources::ReadDocumentChunks(
        FixturePath("letter.pdf"), [&](std::string_view) { return ++Calls < 1; });
    EXPECT_FALSE(Stopped.Ok);
    EXPECT_EQ(Calls, 1);
}

TEST_F(ThroughTheReader, AFifoIsRefusedBeforeAnyPluginOpensIt) {
    const fs::path Fifo = Folder / "fifo.pdf";
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    // Read on another thread, so a hang on the FIFO shows as a timeout instead of blocking the
    // test.
    auto Read = std::async(std::launch::async, [&] {
        return sources::ReadDocumentChunks(Fifo.string(), [](std::string_view) { return true; });
    });
    if (Read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Unblock the reader so that the test can end.
        const int Writer = open(Fifo.c_str(), O_WRONLY);
        close(Writer);
        FAIL() << "the reader waited on the FIFO";
    }
    const sources::TDocumentRead Result = Read.get();
    EXPECT_FALSE(Result.Ok);
    // The detail must be exactly this text.
    EXPECT_EQ(Result.Detail, "not a regular file");
}

TEST(ThroughTheReaderFailures, DamagedAndLockedDocumentsFailTheRead) {
    const harvix::test::TTestFolder Scratch;
    const fs::path& Folder = Scratch.Path();
    // A zero-byte DOCX, plain text under an .xls name and a password-protected PDF: three
    // different ways for a read to fail.
    std::ofstream(Folder / "empty.docx").close();
    std::ofstream(Folder / "noise.xls") << "not a workbook at all";
    fs::copy_file(FixturePath("locked.pdf"), Folder / "locked.pdf");
    for (const char* Name : {"empty.docx", "noise.xls", "locked.pdf"}) {
        std::string Text = "untouched";
        EXPECT_FALSE(sources::ReadDocumentText((Folder / Name).string(), Text)) << Name;
    }
    // The chunked form says why.
    const sources::TDocumentRead Locked = sources::ReadDocumentChunks(
        (Folder / "locked.pdf").string(), [](std::string_view) { return true; });
    EXPECT_FALSE(Locked.Ok);
    // Only the chunked form carries a detail, and for the locked PDF it must mention the password.
    EXPECT_NE(Locked.Detail.find("password"), std::string::npos) << Locked.Detail;
}

} // namespace
} // namespace harvix::filters::test
