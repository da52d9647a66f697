/*
 * Tests the descriptor wrapper, the bounded readers and atomic file replacement against real
 * pipes, /dev/zero, folders and symbolic links. One test runs in a child process under a file size
 * limit. Each file test uses its own temporary folder, and forked children report only through
 * their exit status or the pipe.
 */
#include "FileIO.h"

#include "AtomicFile.h"
#include "TestFolder.h"
#include "UniqueFd.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix::base {
namespace {

// Reads in binary mode so expected bytes compare exactly. A missing file gives an empty string.
std::string Slurp(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

TEST(UniqueFd, ClosesOnceAndMoves) {
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    ::close(Pipe[1]);
    {
        UniqueFd First(Pipe[0]);
        UniqueFd Second(std::move(First));
        EXPECT_FALSE(First.Valid());
        EXPECT_EQ(Second.Get(), Pipe[0]);
    }
    // Both owners are gone by now. F_GETFD returning -1 shows the descriptor was closed, and First
    // being invalid shows the move left Second as its only owner.
    EXPECT_EQ(::fcntl(Pipe[0], F_GETFD), -1); // closed with its last owner
}

TEST(FileIO, ReadsAPipeWrittenInSmallPiecesToItsEnd) {
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    const pid_t Child = ::fork();
    if (Child == 0) {
        // 1000 writes of 10 bytes make 10000 in all, well under the 1 MiB limit. ReadToEnd must
        // join many short reads and stop only at end of file, once the child exits.
        for (int I = 0; I < 1000; ++I)
            (void)!::write(Pipe[1], "0123456789", 10);
        ::_exit(0);
    }
    ::close(Pipe[1]);
    UniqueFd Read(Pipe[0]);
    std::string Text;
    EXPECT_TRUE(ReadToEnd(Read.Get(), Text, 1 << 20));
    EXPECT_EQ(Text.size(), 10000u);
    ::waitpid(Child, nullptr, 0);
}

TEST(FileIO, ReadToEndStopsAtItsLimit) {
    UniqueFd Zero(::open("/dev/zero", O_RDONLY));
    std::string Text;
    // /dev/zero never ends, so the read can only stop at the 1 MiB limit. It reports false with
    // errno EFBIG and keeps no more than the limit.
    EXPECT_FALSE(ReadToEnd(Zero.Get(), Text, 1 << 20));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_LE(Text.size(), 1u << 20);
}

TEST(FileIO, ReadFileRefusesWhatIsNotARegularFile) {
    test::TTestFolder Folder;
    std::string Text;
    EXPECT_FALSE(ReadFile(Folder.Path().string(), Text, 100));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(ReadFile("/dev/zero", Text, 100));
    EXPECT_FALSE(ReadFile((Folder.Path() / "missing").string(), Text, 100));
    EXPECT_EQ(errno, ENOENT);
}

TEST(AtomicFile, ReplacesAndKeepsTheMode) {
    test::TTestFolder Folder;
    const auto Path = Folder.Path() / "config.ini";
    std::ofstream(Path) << "old";
    ::chmod(Path.c_str(), 0640);
    ASSERT_EQ(WriteFileAtomically(Path.string(), "new text"), 0);
    EXPECT_EQ(Slurp(Path), "new text");
    struct stat Info {};
    ::stat(Path.c_str(), &Info);
    EXPECT_EQ(Info.st_mode & 0777, 0640u);
    // Exactly one entry remains, so no temporary file is left beside the replaced one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
}

TEST(AtomicFile, WritesThroughASymbolicLinkToItsTarget) {
    test::TTestFolder Folder;
    std::ofstream(Folder.Path() / "real.txt") << "old";
    std::filesystem::create_symlink("real.txt", Folder.Path() / "link.txt");
    ASSERT_EQ(WriteFileAtomically((Folder.Path() / "link.txt").string(), "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(Folder.Path() / "link.txt"));
    EXPECT_EQ(Slurp(Folder.Path() / "real.txt"), "new");
}

TEST(AtomicFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
    test::TTestFolder Folder;
    const auto Path = Folder.Path() / "config.ini";
    std::ofstream(Path) << "[Config]\nOpenPath=/home\n";
    // A file size limit makes the write fail part-way, as a full disk or a quota would.
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // A 4096-byte limit against a 100000-byte write. With SIGXFSZ ignored, the write fails
        // with EFBIG instead of killing the child, and the child's exit status carries the
        // verdict.
        rlimit Limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        ::_exit(WriteFileAtomically(Path.string(), std::string(100000, 'x')) == EFBIG ? 0 : 1);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    EXPECT_EQ(Slurp(Path), "[Config]\nOpenPath=/home\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
}

TEST(AtomicFile, AFolderThatCannotBeWrittenIsReported) {
    EXPECT_NE(WriteFileAtomically("/proc/harvix-no-such/file", "x"), 0);
}

} // namespace
} // namespace harvix::base
