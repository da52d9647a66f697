// A batch run over real files, folders and archives on disk: the rows, the order, the counts
// and the failures, whatever the number of threads or the size of the chunks.
#include "BatchRun.h"

#include "ArchiveWriter.h"
#include "Harvix.h"
#include "Lines.h"
#include "TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::cli {
namespace {

namespace fs = std::filesystem;
using test::TArchiveFormat;
using test::WriteArchive;

// Calls RunBatch directly and checks its result rows instead of process output.
class BatchRunTest : public ::testing::Test {
protected:
    std::string Write(const std::string& Name, const std::string& Bytes) {
        return Folder.Write(Name, Bytes);
    }

    // Runs the batch; the messages written to the error stream land in Errors.
    TBatchResult Run(TBatchOptions Options, std::string* Errors = nullptr) {
        // open_memstream fills Buffer and Size only once the stream is flushed or closed, so they
        // are read after fclose and freed here.
        char* Buffer = nullptr;
        std::size_t Size = 0;
        std::FILE* Stream = open_memstream(&Buffer, &Size);
        // An empty callback means no progress reports are wanted.
        TBatchResult Result = RunBatch(Options, {}, Stream);
        std::fclose(Stream);
        if (Errors)
            *Errors = std::string(Buffer, Size);
        std::free(Buffer);
        return Result;
    }

    // Shorthand for a list of inputs; reading folders is on unless Recursive is false.
    TBatchResult Run(std::vector<std::string> Inputs, std::string* Errors = nullptr,
                     bool Recursive = true) {
        TBatchOptions Options;
        Options.Inputs = std::move(Inputs);
        Options.Recursive = Recursive;
        return Run(Options, Errors);
    }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    test::TTestFolder Folder;
    const fs::path& Dir = Folder.Path();
};

// A comparable projection of TInputRow; the defaulted == lets a whole list of rows be checked in
// one EXPECT_EQ.
struct TRowView {
    std::string Input;
    TInputStatus Status;
    std::uint64_t Addresses, New;
    bool operator==(const TRowView&) const = default;
};

std::vector<TRowView> Rows(const TBatchResult& Result) {
    std::vector<TRowView> Out;
    for (const TInputRow& Row : Result.Inputs)
        Out.push_back({Row.Input, Row.Status, Row.Addresses, Row.NewAddresses});
    return Out;
}

// One text line per address, holding its occurrences and the input where it first appeared, so
// order and counts compare as a string.
std::string Listed(const TBatchResult& Result) {
    std::string Out;
    for (const TAddressRow& Row : Result.Addresses)
        Out += Row.Address + " " + std::to_string(Row.Occurrences) + " " + Row.FirstSeenIn + "\n";
    return Out;
}

// gtest finds this by argument-dependent lookup and uses it to print rows in failure messages,
// with Status as its integer.
void PrintTo(const TRowView& Row, std::ostream* Out) {
    *Out << Row.Input << " " << int(Row.Status) << " " << Row.Addresses << " " << Row.New;
}

// Byte order puts ".hidden" (0x2E) before "Z.txt" (0x5A) before "a.txt" (0x61). "sub" precedes
// "sub2", so sub/c.txt comes before sub2/d.txt. An empty file still gets a row with zero counts.
TEST_F(BatchRunTest, FolderIsWalkedDepthFirstInByteOrderWithCountsPerInput) {
    Write("tree/b.txt", "b@example.com a@example.com");
    Write("tree/a.txt", "a@example.com\nA@EXAMPLE.COM");
    Write("tree/.hidden", "h@example.com");
    Write("tree/Z.txt", "z@example.com");
    Write("tree/sub/c.txt", "c@example.com b@example.com");
    Write("tree/sub2/d.txt", "");
    const std::string Loose = Write("loose.txt", "c@example.com x@example.com");

    const TBatchResult Result = Run({Path("tree"), Loose});
    const std::string T = Path("tree");
    // Addresses counts the distinct addresses in an input and New those not seen before. a.txt has
    // a@ and A@ but counts 1. b.txt has 2, but only b@ is new.
    EXPECT_EQ(Rows(Result), (std::vector<TRowView>{
                                {T + "/.hidden", TInputStatus::Ok, 1, 1},
                                {T + "/Z.txt", TInputStatus::Ok, 1, 1},
                                {T + "/a.txt", TInputStatus::Ok, 1, 1},
                                {T + "/b.txt", TInputStatus::Ok, 2, 1},
                                {T + "/sub/c.txt", TInputStatus::Ok, 2, 1},
                                {T + "/sub2/d.txt", TInputStatus::Ok, 0, 0},
                                {Loose, TInputStatus::Ok, 2, 1},
                            }));
    EXPECT_EQ(Listed(Result), "h@example.com 1 " + T + "/.hidden\n" + //
                                  "z@example.com 1 " + T + "/Z.txt\n" + "a@example.com 3 " + T +
                                  "/a.txt\n" + "b@example.com 2 " + T + "/b.txt\n" +
                                  "c@example.com 2 " + T + "/sub/c.txt\n" + "x@example.com 1 " +
                                  Loose + "\n");
    EXPECT_FALSE(Result.AnyFailed);
}

TEST_F(BatchRunTest, ProgressEndsAtTheTotals) {
    Write("p/a.txt", "a@example.com b@example.com\n");
    Write("p/b.txt", std::string(100000, 'x') + " a@example.com c@example.com\n");
    TBatchOptions Options;
    Options.Inputs = {Path("p")};
    Options.Recursive = true;
    // A 4096-byte chunk splits b.txt into about 25 pieces, so progress is reported many times
    // before the end.
    Options.ChunkSize = 4096;
    std::vector<TProgress> Seen;
    char* Buffer = nullptr;
    std::size_t Size = 0;
    std::FILE* Errors = open_memstream(&Buffer, &Size);
    const TBatchResult Result = RunBatch(
        Options, [&](const TProgress& Now) { Seen.push_back(Now); }, Errors);
    std::fclose(Errors);
    std::free(Buffer);
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.back().FilesFound, 2u);
    EXPECT_EQ(Seen.back().FilesDone, 2u);
    EXPECT_EQ(Seen.back().BytesRead, 28u + 100000u + 29u);
    EXPECT_EQ(Seen.back().AddressesSoFar, Result.Addresses.size());
    for (std::size_t I = 1; I < Seen.size(); ++I)
        EXPECT_LE(Seen[I - 1].BytesRead, Seen[I].BytesRead);
}

// During the walk, a link to the parent, a link to an outside folder, a link to a file and a FIFO
// each get a Skipped row without an error message. A link named as an input is followed.
TEST_F(BatchRunTest, LinksInsideTheTreeAreSkippedButFollowedWhenNamed) {
    Write("tree/a.txt", "a@example.com");
    Write("outside/o.txt", "o@example.com");
    fs::create_directory_symlink("..", Dir / "tree/loop");
    fs::create_directory_symlink(Dir / "outside", Dir / "tree/out");
    fs::create_symlink(Dir / "outside/o.txt", Dir / "tree/o-link.txt");
    ASSERT_EQ(::mkfifo(Path("tree/fifo").c_str(), 0600), 0);
    fs::create_symlink(Dir / "outside/o.txt", Dir / "named-link.txt");

    std::string Errors;
    // Errors is passed in so the test can check that the walk wrote nothing to the error stream.
    const TBatchResult Result = Run({Path("tree"), Path("named-link.txt")}, &Errors);
    const std::string T = Path("tree");
    EXPECT_EQ(Rows(Result), (std::vector<TRowView>{
                                {T + "/a.txt", TInputStatus::Ok, 1, 1},
                                {T + "/fifo", TInputStatus::Skipped, 0, 0},
                                {T + "/loop", TInputStatus::Skipped, 0, 0},
                                {T + "/o-link.txt", TInputStatus::Skipped, 0, 0},
                                {T + "/out", TInputStatus::Skipped, 0, 0},
                                {Path("named-link.txt"), TInputStatus::Ok, 1, 1},
                            }));
    EXPECT_EQ(Errors, "");
    EXPECT_FALSE(Result.AnyFailed);
}

// Recursive is false, so the folder fails. Each failing input writes one message, in input order,
// while the two good files are still read.
TEST_F(BatchRunTest, FailuresAreReportedInOrderAndTheOtherInputsStillRead) {
    const std::string First = Write("first.txt", "a@example.com");
    const std::string Last = Write("last.txt", "b@example.com");
    Write("folder/in.txt", "c@example.com");
    // Readable by name even for root, yet every read fails.
    const std::string Unreadable = "/proc/self/mem";

    std::string Errors;
    const TBatchResult Result =
        Run({First, Path("missing.txt"), Unreadable, Path("folder"), "/dev/zero", Last}, &Errors,
            false);
    EXPECT_TRUE(Result.AnyFailed);
    EXPECT_EQ(Listed(Result), "a@example.com 1 " + First + "\nb@example.com 1 " + Last + "\n");
    const std::vector<TRowView> Expected = {
        {First, TInputStatus::Ok, 1, 1},
        {Path("missing.txt"), TInputStatus::Missing, 0, 0},
        {Unreadable, TInputStatus::Unreadable, 0, 0},
        {Path("folder"), TInputStatus::Failed, 0, 0},
        {"/dev/zero", TInputStatus::Failed, 0, 0},
        {Last, TInputStatus::Ok, 1, 1},
    };
    EXPECT_EQ(Rows(Result), Expected);
    EXPECT_EQ(Errors, "harvix-extract: " + Path("missing.txt") + ": File does not exist!\n" +
                          "harvix-extract: /proc/self/mem: An error occured while opening the "
                          "file! (Input/output error)\n" +
                          "harvix-extract: " + Path("folder") +
                          ": An error occured while opening the file! (a folder; -r reads it "
                          "whole)\n" +
                          "harvix-extract: /dev/zero: An error occured while opening the file! "
                          "(not a regular file or FIFO)\n");
}

// Text with addresses, decoys, long lines and message ids, so that chunk cuts land everywhere.
// It stays valid UTF-8 (a letter and a quote mark outside ASCII), so the engine reading it raw
// and the batch run decoding it see the same characters.
std::string MixedText(unsigned Seed, std::size_t Lines) {
    // A fixed seed gives the same text for each seed on every run and every call.
    std::mt19937 Random(Seed);
    const char* Pieces[] = {
        "user", "Ann.Lee", "x_y",     "z-z", "@",   ".",           "..",       " ",        ",",
        "\t",   "example", "com",     "de",  "org", "Message-ID:", "\xC3\xA9", "\xC2\xBB", "\"",
        "<",    ">",       "mailto:", "++",  "1",   "a@b",         "q@w.de"};
    std::string Text;
    for (std::size_t L = 0; L < Lines; ++L) {
        // About one line in seven is 400 pieces long; the others have 0 to 39 pieces.
        const std::size_t Length = Random() % 7 == 0 ? 400 : Random() % 40;
        for (std::size_t I = 0; I < Length; ++I)
            Text += Pieces[Random() % std::size(Pieces)];
        // Roughly one line in five ends in CRLF, and a share of the rest in a lone CR, so all
        // three line endings meet chunk cuts.
        Text += Random() % 5 == 0 ? "\r\n" : Random() % 9 == 0 ? "\r" : "\n";
    }
    return Text;
}

// The engine's result over all twelve texts is the expected address list. Each combination of
// chunk size (1 MiB, 64, 7) and jobs (1, 4) must match it, and must match the first combination's
// counts, first-seen inputs and rows.
TEST_F(BatchRunTest, ChunkSizeAndThreadsNeverChangeTheResult) {
    std::vector<std::string> Inputs;
    std::string All;
    for (unsigned I = 0; I < 12; ++I) {
        const std::string Text = MixedText(I, 300);
        // The extra newline keeps one file's last line from joining the next file's first line in
        // the combined text.
        All += Text + "\n";
        Inputs.push_back(Write("t/" + std::to_string(I) + ".txt", Text));
    }
    // The whole text at once, through the engine the window uses.
    engine::TTextLines Lines(All);
    engine::THarvix Engine(Lines);
    std::string Expected;
    for (std::string_view Address : Engine.Addresses())
        Expected += std::string(Address) + "\n";
    // More than 20 addresses are required so that the comparison cannot pass on a nearly empty
    // list.
    ASSERT_GT(Engine.Count(), 20);

    TBatchOptions Options;
    Options.Inputs = Inputs;
    std::string Reference;
    std::vector<TRowView> ReferenceRows;
    for (const std::size_t Chunk : {std::size_t(1) << 20, std::size_t(64), std::size_t(7)}) {
        for (const unsigned Jobs : {1u, 4u}) {
            Options.ChunkSize = Chunk;
            Options.Jobs = Jobs;
            const TBatchResult Result = Run(Options);
            std::string Addresses;
            for (const TAddressRow& Row : Result.Addresses)
                Addresses += Row.Address + "\n";
            EXPECT_EQ(Addresses, Expected) << "chunk " << Chunk << ", jobs " << Jobs;
            // The first combination, 1 MiB chunks with one job, becomes the reference for all
            // later runs.
            if (Reference.empty()) {
                Reference = Listed(Result);
                ReferenceRows = Rows(Result);
            }
            EXPECT_EQ(Listed(Result), Reference) << "chunk " << Chunk << ", jobs " << Jobs;
            EXPECT_EQ(Rows(Result), ReferenceRows) << "chunk " << Chunk << ", jobs " << Jobs;
        }
    }
}

// With a 256-byte chunk, each 5000-character filler spans about 20 chunks, so the line rules must
// hold across many cuts.
TEST_F(BatchRunTest, LineLongerThanAChunkKeepsTheMessageIdRule) {
    const std::string Filler(5000, 'x');
    struct {
        std::string Text;
        std::string Out;
    } const Cases[] = {
        {Filler + " a@example.com " + Filler + " b@example.de\nc@example.org", //
         "a@example.com\nb@example.de\nc@example.org\n"},
        // The marker far from the addresses still rejects the whole line.
        {"a@example.com " + Filler + " Message-ID: " + Filler + " b@example.de\nc@example.org",
         "c@example.org\n"},
        // A candidate across where a cut would fall: no separator for a long way.
        {std::string(3000, ' ') + std::string(60, 'k') + "@" + std::string(3000, 'd') + ".de " +
             Filler,
         std::string(60, 'k') + "@" + std::string(3000, 'd') + ".de\n"},
    };
    for (const auto& Case : Cases) {
        const std::string File = Write("long.txt", Case.Text);
        TBatchOptions Options;
        Options.Inputs = {File};
        Options.ChunkSize = 256;
        std::string Out;
        for (const TAddressRow& Row : Run(Options).Addresses)
            Out += Row.Address + "\n";
        EXPECT_EQ(Out, Case.Out);
    }
}

// The first case's byte count of 22 is given explicitly because a C string would stop at the first
// NUL. Each case also runs with 5-byte chunks, an odd size that splits UTF-16 byte pairs: the
// little-endian text is 26 bytes and the big-endian one 12.
TEST_F(BatchRunTest, EncodingsAndNulBytes) {
    struct {
        std::string Bytes;
        std::string Out;
    } const Cases[] = {
        {std::string("a@x.de\0b@y.de\0\0\0c@z.de", 22), "a@x.de\nb@y.de\nc@z.de\n"},
        // UTF-16 without a mark, told by its NUL bytes, little and big end first.
        {std::string("a\0@\0x\0.\0d\0e\0 \0b\0@\0y\0.\0d\0e\0", 26), "a@x.de\nb@y.de\n"},
        {std::string("\0a\0@\0x\0.\0d\0e", 12), "a@x.de\n"},
        {"\xEF\xBB\xBF"
         "a@x.de",
         "a@x.de\n"},
    };
    for (const auto& Case : Cases) {
        for (const std::size_t Chunk : {std::size_t(4) << 20, std::size_t(5)}) {
            TBatchOptions Options;
            Options.Inputs = {Write("enc.txt", Case.Bytes)};
            Options.ChunkSize = Chunk;
            std::string Out;
            for (const TAddressRow& Row : Run(Options).Addresses)
                Out += Row.Address + "\n";
            EXPECT_EQ(Out, Case.Out) << "chunk " << Chunk;
        }
    }
}

TEST_F(BatchRunTest, TopLevelTestReachesEveryScanningThread) {
    TBatchOptions Options;
    Options.Inputs = {Write("tld.txt", "a@x.dev b@y.de " + std::string(300, 'z') + " c@z.dev\n")};
    Options.IsTopLevelDomain = [](std::string_view Label) { return Label == "dev"; };
    for (const std::size_t Chunk : {std::size_t(1) << 20, std::size_t(16)}) {
        Options.ChunkSize = Chunk;
        Options.Jobs = 2;
        std::string Out;
        for (const TAddressRow& Row : Run(Options).Addresses)
            Out += Row.Address + "\n";
        EXPECT_EQ(Out, "a@x.dev\nc@z.dev\n") << "chunk " << Chunk;
    }
}

// Each archive gets a row of its own with zero counts, and its members get rows named with "!/"
// after the archive's path; a nested zip gets a row and then its members. Single-stream gzip and
// bzip2 files have no member rows, and their content counts under the file's own name. The bzip2
// file is named "data", so its type must come from its content.
TEST_F(BatchRunTest, ArchivesAreReadMemberByMemberAndNested) {
    const std::string Inner =
        WriteArchive(TArchiveFormat::Zip,
                     {{"a.txt", "a@example.com"}, {"b.txt", "b@example.com a@example.com"}});
    const std::string Outer = WriteArchive(
        TArchiveFormat::TarGz, {{"mail/box.zip", Inner}, {"notes.txt", "n@example.com"}});
    const std::string Dump = Write("dump.tar.gz", Outer);
    const std::string Single =
        Write("log.gz", WriteArchive(TArchiveFormat::Gzip, {{"log", "g@example.com"}}));
    // One line of text inside: no list of files, whatever a text archive format would say.
    const std::string Line =
        Write("line.gz", WriteArchive(TArchiveFormat::Gzip, {{"line", "line@example.com\n"}}));
    const std::string Bz =
        Write("data", WriteArchive(TArchiveFormat::Bzip2, {{"x", "z@example.de"}}));
    const std::string Seven =
        Write("s.7z", WriteArchive(TArchiveFormat::SevenZip, {{"s.txt", "s@example.com"}}));
    const std::string Xz =
        Write("t.tar.xz", WriteArchive(TArchiveFormat::TarXz, {{"x.txt", "x@example.com"}}));
    const std::string Zst =
        Write("t.tar.zst", WriteArchive(TArchiveFormat::TarZstd, {{"y.txt", "y@example.com"}}));

    std::string Errors;
    const TBatchResult Result = Run({Dump, Single, Line, Bz, Seven, Xz, Zst}, &Errors);
    EXPECT_EQ(Errors, "");
    EXPECT_FALSE(Result.AnyFailed);
    EXPECT_EQ(Rows(Result), (std::vector<TRowView>{
                                {Dump, TInputStatus::Ok, 0, 0},
                                {Dump + "!/mail/box.zip", TInputStatus::Ok, 0, 0},
                                {Dump + "!/mail/box.zip!/a.txt", TInputStatus::Ok, 1, 1},
                                {Dump + "!/mail/box.zip!/b.txt", TInputStatus::Ok, 2, 1},
                                {Dump + "!/notes.txt", TInputStatus::Ok, 1, 1},
                                {Single, TInputStatus::Ok, 1, 1},
                                {Line, TInputStatus::Ok, 1, 1},
                                {Bz, TInputStatus::Ok, 1, 1},
                                {Seven, TInputStatus::Ok, 0, 0},
                                {Seven + "!/s.txt", TInputStatus::Ok, 1, 1},
                                {Xz, TInputStatus::Ok, 0, 0},
                                {Xz + "!/x.txt", TInputStatus::Ok, 1, 1},
                                {Zst, TInputStatus::Ok, 0, 0},
                                {Zst + "!/y.txt", TInputStatus::Ok, 1, 1},
                            }));
    EXPECT_EQ(Result.Addresses.at(1).FirstSeenIn, Dump + "!/mail/box.zip!/b.txt");
}

TEST_F(BatchRunTest, ZipBombIsGuardedAndTheOtherInputsGoOn) {
    const std::string Bomb =
        Write("bomb.zip", WriteArchive(TArchiveFormat::Zip, {{"first.txt", "f@example.com"},
                                                             {"zeros", std::string(64 << 20, '\0')},
                                                             {"after.txt", "late@example.com"}}));
    // The loop wraps four zips: deep.zip holds level2.zip, which holds level1.zip, which holds
    // level0.zip, which holds deep.txt. level0.zip sits at depth four, past MaxDepth 3, so it is
    // Guarded.
    const std::string Deep = [&] {
        std::string Nested = "deep@example.com";
        std::string Name = "deep.txt";
        for (int I = 0; I < 4; ++I) {
            Nested = WriteArchive(TArchiveFormat::Zip, {{Name, Nested}});
            Name = "level" + std::to_string(I) + ".zip";
        }
        return Write("deep.zip", Nested);
    }();
    const std::string After = Write("after.txt", "ok@example.com");

    TBatchOptions Options;
    Options.Inputs = {Bomb, Deep, After};
    // With the floor lowered to 1 MiB, the 64 MiB of zeros trips the 250-times ratio. first.txt,
    // read before it, keeps its address; after.txt inside the bomb gets no row and its address is
    // never listed.
    Options.ArchiveLimits.RatioFloorBytes = 1 << 20;
    Options.ArchiveLimits.MaxDepth = 3;
    std::string Errors;
    const TBatchResult Result = Run(Options, &Errors);
    // Guarded inputs count as failures, yet the after.txt given as an input is still read.
    EXPECT_TRUE(Result.AnyFailed);
    EXPECT_EQ(Listed(Result),
              "f@example.com 1 " + Bomb + "!/first.txt\n" + "ok@example.com 1 " + After + "\n");
    const std::vector<TRowView> Expected = {
        {Bomb, TInputStatus::Guarded, 0, 0},
        {Bomb + "!/first.txt", TInputStatus::Ok, 1, 1},
        {Bomb + "!/zeros", TInputStatus::Guarded, 0, 0},
        {Deep, TInputStatus::Ok, 0, 0},
        {Deep + "!/level2.zip", TInputStatus::Ok, 0, 0},
        {Deep + "!/level2.zip!/level1.zip", TInputStatus::Ok, 0, 0},
        {Deep + "!/level2.zip!/level1.zip!/level0.zip", TInputStatus::Guarded, 0, 0},
        {After, TInputStatus::Ok, 1, 1},
    };
    EXPECT_EQ(Rows(Result), Expected);
    EXPECT_NE(Errors.find(Bomb + ": An error occured while opening the file! (stopped: the "
                                 "archive expands more than 250 times its size)"),
              std::string::npos)
        << Errors;
    EXPECT_NE(Errors.find("archives nested deeper than 3"), std::string::npos) << Errors;
}

TEST_F(BatchRunTest, DamagedArchiveIsReportedAsDamaged) {
    std::string Zip = WriteArchive(TArchiveFormat::TarGz, {{"a.txt", std::string(200000, 'a')}});
    // Cutting the compressed bytes in half ends the stream mid-data, which must give Damaged
    // rather than a generic failure.
    Zip.resize(Zip.size() / 2);
    const std::string Cut = Write("cut.tar.gz", Zip);
    std::string Errors;
    const TBatchResult Result = Run({Cut}, &Errors);
    EXPECT_TRUE(Result.AnyFailed);
    ASSERT_FALSE(Result.Inputs.empty());
    EXPECT_EQ(Result.Inputs.front().Status, TInputStatus::Damaged);
    // Only the start of the message up to the opening parenthesis is fixed; the reason after it is
    // not checked.
    EXPECT_NE(Errors.find(Cut + ": An error occured while opening the file! ("), std::string::npos)
        << Errors;
}

} // namespace
} // namespace harvix::cli
