// The plugins behind harvix-extract: documents of every kind in one run, one engine.
#include "PluginHarness.h"
#include "RunProcess.h"
#include "TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::filters::test {
namespace {

// Collects the output into a set of lines, so the checks ignore order, and an address printed
// twice counts once.
std::set<std::string> Lines(const std::string& Text) {
    std::set<std::string> Out;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Out.insert(Line);
    return Out;
}

TEST(ThroughTheCommandLine, ListsTheAddressesOfDocumentsOfEveryKind) {
    // Six documents in six formats go through one process, and stderr is shown if the exit code is
    // not 0.
    const auto Result = harvix::test::RunProcess(
        HARVIX_EXTRACT_PATH,
        {FixturePath("letter.docx"), FixturePath("crew.xls"), FixturePath("talk.ppt"),
         FixturePath("letter.pdf"), FixturePath("inline.xlsx"), FixturePath("talk.pptx")});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    // Set equality means a missed address and an extra printed line both fail the test.
    EXPECT_EQ(Lines(Result.Out),
              (std::set<std::string>{
                  "body@example.com",       "editor@example.org",    "captain@example.org",
                  "table.cell@example.org", "textbox@example.com",   "page.two@example.com",
                  "footnote@example.org",   "header@example.net",    "footer@example.net",
                  "alice@example.com",      "bob@example.org",       "sponsor@example.net",
                  "speaker@example.net",    "slide.one@example.com", "results@example.org",
                  "notes@example.org",      "inline@example.com",    "formula@example.net",
                  "rich.text@example.org",  "desk@example.org"}));
}

TEST(ThroughTheCommandLine, TheSameLetterInThreeFormatsCountsOnce) {
    // With --count the tool prints one number. The same letter as DOCX, DOC and PDF must give its
    // 9 distinct addresses, not a multiple of them.
    const auto Result = harvix::test::RunProcess(
        HARVIX_EXTRACT_PATH, {"--count", FixturePath("letter.docx"), FixturePath("letter.doc"),
                              FixturePath("letter.pdf")});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "9\n");
}

TEST(ThroughTheCommandLine, ListsTheAddressesOfMailOpenDocumentRtfAndEpub) {
    const harvix::test::TTestFolder Scratch;
    const std::filesystem::path Mail = Scratch.Path() / "message.eml";
    // The Message-ID is in angle brackets like the sender, but only the From address may be
    // printed. The body is base64, so its address appears only after decoding.
    std::ofstream(Mail)
        << "From: Mail Sender <mail.sender@example.com>\n"
           "Message-ID: <not.an.address@mail.example.com>\n"
           "Content-Type: text/plain; charset=iso-8859-1\n"
           "Content-Transfer-Encoding: base64\n\n"
           "R3L832UgdG8gcmVhZGVyQGV4YW1wbGUub3Jn\n"; // "Grüße to reader@example.org"
    const auto Result = harvix::test::RunProcess(
        HARVIX_EXTRACT_PATH,
        {FixturePath("letter.odt"), FixturePath("crew.ods"), FixturePath("talk.odp"),
         FixturePath("remarks.rtf"), FixturePath("remarks.epub"), Mail.string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Lines(Result.Out),
              (std::set<std::string>{"body@example.com",        "editor@example.org",
                                     "captain@example.org",     "table.cell@example.org",
                                     "textbox@example.com",     "page.two@example.com",
                                     "footnote@example.org",    "header@example.net",
                                     "footer@example.net",      "alice@example.com",
                                     "bob@example.org",         "sponsor@example.net",
                                     "speaker@example.net",     "slide.one@example.com",
                                     "results@example.org",     "notes@example.org",
                                     "chair@example.org",       "deputy@example.org",
                                     "secretary@example.org",   "cafe.owner@example.com",
                                     "endnote@example.org",     "meeting.deleted@example.com",
                                     "mail.sender@example.com", "reader@example.org"}));
}

TEST(ThroughTheCommandLine, TheSameLetterAsOpenDocumentAndRtfCountsOnce) {
    // The letter as OpenDocument text, as an OpenDocument template, as RTF under a .doc name and
    // as DOCX still gives 9.
    const auto Result = harvix::test::RunProcess(
        HARVIX_EXTRACT_PATH, {"--count", FixturePath("letter.odt"), FixturePath("letter.ott"),
                              FixturePath("letter-rtf.doc"), FixturePath("letter.docx")});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "9\n");
}

TEST(ThroughTheCommandLine, ADamagedDocumentFailsAloneWithTheParseMessage) {
    const harvix::test::TTestFolder Scratch;
    const std::filesystem::path Damaged = Scratch.Path() / "damaged.pptx";
    // Starts with the ZIP signature bytes and holds nothing usable after them, so it fails inside
    // the parser rather than by its type.
    std::ofstream(Damaged) << "PK\x03\x04 this is no presentation";
    const auto Result =
        harvix::test::RunProcess(HARVIX_EXTRACT_PATH, {Damaged.string(), FixturePath("crew.xlsx")});
    // Exit code 1 reports the one failure, yet crew.xlsx after it is still read, with all three of
    // its addresses.
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_NE(Result.Err.find("An error has occured while parsing the file"), std::string::npos)
        << Result.Err;
    EXPECT_NE(Result.Err.find(Damaged.string()), std::string::npos) << Result.Err;
    EXPECT_EQ(Lines(Result.Out), (std::set<std::string>{"alice@example.com", "bob@example.org",
                                                        "sponsor@example.net"}));
}

class ThroughTheCommandLineFiles : public ::testing::Test {
protected:
    const harvix::test::TTestFolder Scratch;
    // Declared after Scratch, so it binds to a member that has already been built.
    const std::filesystem::path& Folder = Scratch.Path();
};

TEST_F(ThroughTheCommandLineFiles, ADocumentWhoseNameIsNotUtf8IsRead) {
    // "\xE9" is a byte that is not valid UTF-8 on its own, so the name can only be passed as raw
    // bytes.
    const auto Path = Folder / "caf\xE9.docx";
    std::filesystem::copy_file(FixturePath("letter.docx"), Path);
    const auto Result = harvix::test::RunProcess(HARVIX_EXTRACT_PATH, {Path.string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_TRUE(Lines(Result.Out).count("editor@example.org")) << Result.Out;
}

TEST_F(ThroughTheCommandLineFiles, AFifoNamedLikeADocumentIsRefusedAndTheRunGoesOn) {
    const auto Fifo = Folder / "fifo.pdf";
    // Opening a FIFO blocks until a writer appears. The tool must refuse it as not a regular file
    // without hanging, then still read crew.xlsx.
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    const auto Result =
        harvix::test::RunProcess(HARVIX_EXTRACT_PATH, {Fifo.string(), FixturePath("crew.xlsx")});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_NE(Result.Err.find("not a regular file"), std::string::npos) << Result.Err;
    EXPECT_TRUE(Lines(Result.Out).count("alice@example.com")) << Result.Out;
}

} // namespace
} // namespace harvix::filters::test
