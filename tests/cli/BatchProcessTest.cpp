// harvix-extract as a real process over batches: thread count, type by content, streams.
#include "ArchiveWriter.h"
#include "RunProcess.h"
#include "TestFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace harvix::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadWhole;
using test::RunProcess;

// Each test gets its own temporary folder; Write stores Bytes under a relative Name and returns
// the full path.
class BatchProcessTest : public ::testing::Test {
protected:
    std::string Write(const std::string& Name, const std::string& Bytes) {
        return Folder.Write(Name, Bytes);
    }

    test::TTestFolder Folder;
    // The reference is bound while the fixture is built, which needs Folder declared above it so
    // that Folder exists first.
    const fs::path& Dir = Folder.Path();
};

// Runs the executable over the same tree with one job and with four jobs and requires
// byte-identical output.
TEST_F(BatchProcessTest, OutputIsTheSameForEveryNumberOfJobs) {
    // Many files sharing addresses, some larger than a chunk, in nested folders and an archive.
    for (int F = 0; F < 40; ++F) {
        std::string Text;
        // Every seventh file (F = 0, 7, 14, 21, 28, 35) gets 120000 lines, which the comment above
        // makes larger than a chunk; the rest get 200.
        const int Lines = F % 7 == 0 ? 120000 : 200;
        for (int L = 0; L < Lines; ++L)
            Text += "row " + std::to_string(L) + " user" + std::to_string((L * 7 + F) % 3000) +
                    "@host" + std::to_string(F % 5) + ".example.com; decoy@x\n";
        Write("tree/d" + std::to_string(F % 4) + "/f" + std::to_string(F) + ".log", Text);
    }
    Write("tree/a.zip",
          test::WriteArchive(test::TArchiveFormat::Zip,
                             {{"z.txt", "zipped@example.com user1@host0.example.com"}}));
    const std::string Tree = (Dir / "tree").string();
    const auto One = RunProcess(HARVIX_EXTRACT_PATH, {"-r", "-j", "1", Tree});
    const auto Four = RunProcess(HARVIX_EXTRACT_PATH, {"-r", "-j", "4", Tree});
    EXPECT_EQ(One.ExitCode, 0);
    EXPECT_EQ(Four.ExitCode, 0);
    EXPECT_GT(One.Out.size(), 10000u);
    // Comparing with == inside EXPECT_TRUE keeps two large outputs out of the failure message;
    // only "outputs differ" is printed.
    EXPECT_TRUE(One.Out == Four.Out) << "outputs differ";
    EXPECT_EQ(One.Err, "");
}

// Each file's name or extension points the wrong way: a PDF named in capitals, a DOCX with no
// extension, tab text named .xls and HTML named .doc. Each must still yield its address.
TEST_F(BatchProcessTest, TypeIsToldByContent) {
    const std::string Fixtures = HARVIX_FIXTURES;
    fs::copy_file(Fixtures + "/letter.pdf", Dir / "REPORT.PDF");
    fs::copy_file(Fixtures + "/letter.docx", Dir / "download");
    Write("table.xls", "name\tmail\nAnn\tann@example.com\n");
    Write("page.doc", "<!DOCTYPE html><html><body><a href=\"mailto:page@example.com\">x</a>"
                      "</body></html>\n");
    struct {
        std::string File;
        std::string Expected; // one of the addresses the file gives
    } const Cases[] = {
        {"REPORT.PDF", "page.two@example.com"},
        {"download", "footnote@example.org"},
        {"table.xls", "ann@example.com"},
        {"page.doc", "page@example.com"},
    };
    for (const auto& Case : Cases) {
        const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {(Dir / Case.File).string()});
        EXPECT_EQ(Result.ExitCode, 0) << Case.File << ": " << Result.Err;
        // The trailing newline in the search demands the address as a whole output line, not as
        // the start of a longer one.
        EXPECT_NE(Result.Out.find(Case.Expected + "\n"), std::string::npos)
            << Case.File << ": " << Result.Out;
    }
}

TEST_F(BatchProcessTest, DocumentInsideAnArchiveInsideAnArchive) {
    const std::string Pdf = ReadWhole(std::string(HARVIX_FIXTURES) + "/letter.pdf");
    const std::string Zip =
        test::WriteArchive(test::TArchiveFormat::Zip, {{"docs/letter.pdf", Pdf}});
    const std::string Tar =
        Write("dump.tar", test::WriteArchive(test::TArchiveFormat::Tar, {{"box.zip", Zip}}));
    // The member is written to a private folder in $TMPDIR for the filter and removed again.
    const fs::path Temp = Dir / "tmp";
    fs::create_directories(Temp);
    const char* OldTemp = std::getenv("TMPDIR");
    const std::string KeptTemp = OldTemp ? OldTemp : "";
    // The child inherits the environment at spawn, so TMPDIR is set just before RunProcess and
    // restored right after, which keeps later tests on the old value.
    setenv("TMPDIR", Temp.c_str(), 1);
    const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {Tar});
    if (OldTemp)
        setenv("TMPDIR", KeptTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_NE(Result.Out.find("page.two@example.com\n"), std::string::npos) << Result.Out;
    // Any entry still inside Temp after the run fails the test.
    for (const auto& Entry : fs::recursive_directory_iterator(Temp))
        ADD_FAILURE() << "left behind: " << Entry.path();
}

// ExitCode stays -1 if the spawn fails. PeakKb takes ru_maxrss of the waited child, which Linux
// reports in kilobytes.
struct TStreamRun {
    int ExitCode = -1;
    std::string Out;
    long PeakKb = 0;
};

// Spawns the executable with InputFd as standard input and standard output sent to Dir/out. It
// closes InputFd in the parent, waits for the child and then reads the output file.
TStreamRun RunWithInput(const std::vector<std::string>& Args, int InputFd, const fs::path& Dir) {
    const fs::path OutPath = Dir / "out";
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // dup2 onto descriptor 0 gives a copy without close-on-exec, so the callers' O_CLOEXEC
    // descriptors still reach the child as standard input.
    posix_spawn_file_actions_adddup2(&Actions, InputFd, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> Argv{const_cast<char*>(HARVIX_EXTRACT_PATH)};
    for (const std::string& A : Args)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    TStreamRun Run;
    pid_t Pid = 0;
    if (posix_spawn(&Pid, HARVIX_EXTRACT_PATH, &Actions, nullptr, Argv.data(), environ) != 0)
        return Run;
    posix_spawn_file_actions_destroy(&Actions);
    ::close(InputFd);
    int Status = 0;
    rusage Usage{};
    ::wait4(Pid, &Status, 0, &Usage);
    // A child killed by a signal maps to 128 plus the signal number, as shells do; SIGKILL (9)
    // gives 137.
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    Run.Out = ReadWhole(OutPath);
    Run.PeakKb = Usage.ru_maxrss;
    return Run;
}

// Writes Total bytes of Pattern (repeated) into Fd from a thread, then closes it.
std::thread Feed(int Fd, std::string Pattern, std::size_t Total, std::string Tail) {
    // The lambda captures by value because the thread can run after the caller's arguments are
    // gone.
    return std::thread([=] {
        std::string Block;
        // Pattern is repeated to at least 1 MiB; "y\n" gives 524288 copies.
        while (Block.size() < (1 << 20))
            Block += Pattern;
        // Whole blocks are sent, so Total rounds up to a multiple of the block size. The loop
        // stops early if a write fails, for example once the reader has gone.
        for (std::size_t Sent = 0; Sent < Total; Sent += Block.size())
            if (::write(Fd, Block.data(), Block.size()) < 0)
                break;
        [[maybe_unused]] auto Ignored = ::write(Fd, Tail.data(), Tail.size());
        ::close(Fd);
    });
}

struct TStreamCase {
    std::string Pattern;
    // With Fifo true, the data goes through a FIFO named on the command line and standard input is
    // /dev/null; with Fifo false, a pipe serves as standard input.
    bool Fifo;
};

// Sends Total bytes of the case's pattern, then one address, through a pipe as standard input
// or through a FIFO named as a file.
TStreamRun RunStream(const TStreamCase& Case, std::size_t Total, const fs::path& Dir) {
    const std::string Tail = "\nlast@example.com\n";
    std::vector<std::string> Args = {"-j", "2"};
    if (!Case.Fifo) {
        int Pipe[2];
        // O_CLOEXEC keeps the write end out of the child. A copy held there would keep the pipe
        // open, and the child would never see end of input.
        if (::pipe2(Pipe, O_CLOEXEC) != 0)
            return {};
        std::thread Writing = Feed(Pipe[1], Case.Pattern, Total, Tail);
        const TStreamRun Run = RunWithInput(Args, Pipe[0], Dir);
        Writing.join();
        return Run;
    }
    const fs::path Fifo = Dir / "fifo";
    // An earlier call leaves the FIFO behind, and mkfifo fails on a path that exists.
    fs::remove(Fifo);
    if (::mkfifo(Fifo.c_str(), 0600) != 0)
        return {};
    Args.push_back(Fifo.string());
    const int Input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    TStreamRun Run;
    // Spawning happens on its own thread because the open for writing below blocks until a reader
    // opens the FIFO, and only the child does that.
    std::thread Runner([&] { Run = RunWithInput(Args, Input, Dir); });
    const int Writer = ::open(Fifo.c_str(), O_WRONLY | O_CLOEXEC);
    Feed(Writer, Case.Pattern, Total, Tail).join();
    Runner.join();
    return Run;
}

// Each case runs with 8 MiB and with 160 MiB of input. Both runs must print the same lines, and
// the larger run's peak may exceed the smaller one's by less than 48 MiB.
TEST_F(BatchProcessTest, StreamsAreReadInBoundedMemory) {
    // A sanitizer build holds freed memory back for a while; keep that small for the children.
    ::setenv("ASAN_OPTIONS", "quarantine_size_mb=8", 0);
    // As `yes |`, as one endless line, and through a FIFO named as a file: never one string,
    // so twenty times the input costs no more memory.
    const TStreamCase Cases[] = {{"y\n", false}, {"abc de ", false}, {"a@example.com x\n", true}};
    for (const auto& Case : Cases) {
        const TStreamRun Small = RunStream(Case, 8u << 20, Dir);
        const TStreamRun Large = RunStream(Case, 160u << 20, Dir);
        const std::string Expected =
            Case.Fifo ? "a@example.com\nlast@example.com\n" : "last@example.com\n";
        for (const TStreamRun* Run : {&Small, &Large}) {
            EXPECT_EQ(Run->ExitCode, 0) << Case.Pattern;
            EXPECT_EQ(Run->Out, Expected) << Case.Pattern;
        }
        EXPECT_LT(Large.PeakKb, Small.PeakKb + 48 * 1024) << Case.Pattern;
    }
}

// The batch is given /dev/zero, a folder without -r, and one good file. Exit code 1 reports the
// two refusals, while the good file's address is still printed.
TEST_F(BatchProcessTest, DevicesAreRefusedAndFoldersNeedR) {
    Write("folder/a.txt", "a@example.com");
    const std::string Good = Write("good.txt", "g@example.com");
    const auto Result =
        RunProcess(HARVIX_EXTRACT_PATH, {"/dev/zero", (Dir / "folder").string(), Good});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "g@example.com\n");
    EXPECT_NE(Result.Err.find("harvix-extract: /dev/zero: An error occured while opening the "
                              "file! (not a regular file or FIFO)\n"),
              std::string::npos)
        << Result.Err;
    // For the folder, only a mention of -r in the messages is required, not its exact wording.
    EXPECT_NE(Result.Err.find("-r"), std::string::npos) << Result.Err;
}

} // namespace
} // namespace harvix::cli
