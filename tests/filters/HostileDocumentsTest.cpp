// Documents crafted to ask for far more work than their size: the plugins finish in time that
// grows with the file, and say when a document is damaged instead of reading it as empty.
#include "HostileDocuments.h"

#include "FilterResults.h"
#include "PluginHarness.h"
#include "TestFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::filters::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// Counts overlapping matches, because each search restarts one byte after the last hit: "aa" in
// "aaa" counts 2. The tests expect exactly 1, so text that is read twice shows up as 2.
std::size_t Occurrences(const std::string& Text, const std::string& Word) {
    std::size_t Count = 0;
    for (std::size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1))
        ++Count;
    return Count;
}

class HostileDocuments : public ::testing::Test {
protected:
    std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }

    const harvix::test::TTestFolder Scratch;
    // Bound to Scratch's path. Scratch is declared first, so it is built before this reference is
    // taken.
    const fs::path& Folder = Scratch.Path();
};

TEST_F(HostileDocuments, APackageOfManyEntriesAndReferencesReadsEachPartOnce) {
    const std::string Path = PathOf("entries.docx");
    // 100,000 filler parts and 200,000 references to a missing part must still read with S_OK. The
    // header named by 1000 relationships must appear once.
    ASSERT_TRUE(WriteManyEntriesDocx(Path, 100000, 200000));
    LoadedPlugin Plugin(OoxmlPlugin);
    const ReadResult Result = ReadDocument(Plugin, Path);
    ASSERT_EQ(Result.Failure(), S_OK);
    EXPECT_EQ(Occurrences(Result.Utf8, "many.entries@example.com"), 1u);
    EXPECT_EQ(Occurrences(Result.Utf8, "header.once@example.com"), 1u)
        << "a part named by a thousand relationships is read once";
}

TEST_F(HostileDocuments, ADocWhosePiecesRepeatOneStreamReadsItsTextOnce) {
    const std::string Path = PathOf("pieces.doc");
    // All 100,000 pieces start within the same 500 bytes, so following each piece separately would
    // repeat the address many times.
    ASSERT_TRUE(WriteManyPiecesDoc(Path, 100000));
    LoadedPlugin Plugin(LegacyPlugin);
    const ReadResult Result = ReadDocument(Plugin, Path);
    ASSERT_EQ(Result.Failure(), S_OK);
    EXPECT_EQ(Occurrences(Result.Utf8, "many.pieces@example.com"), 1u);
}

TEST_F(HostileDocuments, APdfThatClaimsPagesItDoesNotHaveIsDamaged) {
    struct Case {
        const char* Name;
        void (*Write)(const std::string&);
    };
    const Case Cases[] = {
        {"count.pdf", [](const std::string& P) { WritePdfClaimingPages(P, 2000000000); }},
        {"three.pdf", [](const std::string& P) { WritePdfClaimingPages(P, 3); }},
        {"tree.pdf", [](const std::string& P) { WritePdfWithBrokenPageTree(P); }},
    };
    LoadedPlugin Plugin(PdfPlugin);
    for (const Case& C : Cases) {
        C.Write(PathOf(C.Name));
        EXPECT_EQ(ReadDocument(Plugin, PathOf(C.Name)).Failure(), FILTER_E_UNKNOWNFORMAT) << C.Name;
    }
    // A document that claims no pages is simply empty.
    WritePdfClaimingPages(PathOf("none.pdf"), 0);
    const ReadResult Empty = ReadDocument(Plugin, PathOf("none.pdf"));
    // For zero pages either outcome is accepted; only the claims above must be reported as
    // damaged.
    EXPECT_TRUE(Empty.Failure() == S_OK || Empty.Failure() == FILTER_E_UNKNOWNFORMAT);
}

TEST_F(HostileDocuments, ConvertersAreStartedByTheirOwnPathNotThroughPath) {
    // A program named like the converter earlier in PATH would be handed the document.
    const fs::path Decoy = Folder / "bin";
    fs::create_directories(Decoy);
    const fs::path Marker = Folder / "decoy-ran";
    for (const char* Name : {"catdoc", "xls2csv"}) {
        const fs::path Program = Decoy / Name;
        std::ofstream(Program) << "#!/bin/sh\ntouch '" << Marker.string()
                               << "'\necho decoy@example.com\n";
        // owner_all replaces the mode with read, write and execute for the owner, so the shell
        // script can run.
        fs::permissions(Program, fs::perms::owner_all);
    }
    const char* Old = std::getenv("PATH");
    const std::string Saved = Old == nullptr ? "" : Old;
    // The decoy folder comes first, so a lookup through PATH would find the scripts before any
    // real converter.
    setenv("PATH", (Decoy.string() + ":" + Saved).c_str(), 1);
    LoadedPlugin Plugin(LegacyPlugin);
    const ReadResult Word = ReadDocument(Plugin, FixturePath("letter-rtf.doc"));
    const ReadResult Book = ReadDocument(Plugin, FixturePath("crew.xls"));
    // PATH is restored before the assertions, so a failing ASSERT cannot leave it changed for
    // later tests; a PATH that was unset comes back as an empty one.
    setenv("PATH", Saved.c_str(), 1);
    // The marker exists only if a decoy script ran.
    EXPECT_FALSE(fs::exists(Marker));
    ASSERT_EQ(Word.Failure(), S_OK);
    ASSERT_EQ(Book.Failure(), S_OK);
    EXPECT_EQ(Word.Utf8.find("decoy@example.com"), std::string::npos);
    EXPECT_EQ(Book.Utf8.find("decoy@example.com"), std::string::npos);
}

} // namespace
} // namespace harvix::filters::test
