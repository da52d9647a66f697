// The progress line on a terminal (a pseudo-terminal here), and none without one.
#include "CliFixture.h"
#include "ProgressLine.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix {
namespace {

// harvix-extract with standard error on a terminal of Columns columns; what the terminal got.
std::string RunOnTerminal(const std::vector<std::string>& Args, unsigned short Columns,
                          int& ExitCode) {
    int Master = -1;
    int Slave = -1;
    winsize Size{};
    Size.ws_row = 24;
    Size.ws_col = Columns;
    if (::openpty(&Master, &Slave, nullptr, nullptr, &Size) != 0)
        return {};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Slave, 2);
    posix_spawn_file_actions_addclose(&Actions, Master);
    std::vector<char*> Argv{const_cast<char*>(HARVIX_EXTRACT_PATH)};
    for (const std::string& A : Args)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    const int Spawned =
        posix_spawn(&Pid, HARVIX_EXTRACT_PATH, &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Slave);
    std::string Screen;
    if (Spawned == 0) {
        char Buffer[4096];
        for (;;) {
            const ssize_t Got = ::read(Master, Buffer, sizeof Buffer);
            if (Got > 0)
                Screen.append(Buffer, static_cast<std::size_t>(Got));
            else if (Got < 0 && errno == EINTR)
                continue;
            else
                break; // EIO once the child has closed the terminal
        }
        int Status = 0;
        ::waitpid(Pid, &Status, 0);
        ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    ::close(Master);
    return Screen;
}

class Progress : public harvix::testing::CliFixture {};

TEST_F(Progress, OneLineRewrittenInPlaceAndErasedAtTheEnd) {
    std::vector<std::string> Files;
    for (int I = 0; I < 3; ++I)
        Files.push_back(
            Write("f" + std::to_string(I) + ".txt", "a" + std::to_string(I) + "@example.com\n"));
    Files.insert(Files.begin() + 1, Path("missing.txt"));
    int ExitCode = -1;
    const std::string Screen = RunOnTerminal(Files, 120, ExitCode);
    EXPECT_EQ(ExitCode, 1);

    const std::string Erase = "\r\x1b[K";
    // The first report is drawn at once, over a cleared line, with no line break.
    const std::size_t First = Screen.find(Erase + "1/4 files, ");
    ASSERT_NE(First, std::string::npos) << Screen;
    const std::size_t FirstEnd = Screen.find('\r', First + Erase.size());
    EXPECT_NE(Screen.substr(First, FirstEnd - First).find(" MB/s, 1 addresses"), std::string::npos)
        << Screen;
    // The failure line takes the progress line away first and stands on a line of its own
    // (the terminal turns LF into CR LF).
    EXPECT_NE(Screen.find(Erase + "harvix-extract: " + Path("missing.txt") +
                          ": File does not exist!\r\n"),
              std::string::npos)
        << Screen;
    EXPECT_TRUE(Screen.ends_with(Erase)) << Screen;
    EXPECT_EQ(Screen.find('\n'), Screen.find("!\r\n") + 2) << "one line break only";
}

TEST_F(Progress, ANarrowTerminalGetsALineThatDoesNotWrap) {
    const std::string File = Write("f.txt", "a@example.com\n");
    int ExitCode = -1;
    const std::string Screen = RunOnTerminal({File}, 20, ExitCode);
    EXPECT_EQ(ExitCode, 0);
    const std::string Erase = "\r\x1b[K";
    ASSERT_TRUE(Screen.starts_with(Erase)) << Screen;
    const std::string Line = Screen.substr(Erase.size(), Screen.find('\r', 1) - Erase.size());
    EXPECT_EQ(Line, "1/1 files, 14 B rea");
}

TEST_F(Progress, NothingWhenStandardErrorIsNoTerminal) {
    const std::string File = Write("f.txt", "a@example.com\n");
    const auto Result = Extract({File, File, File});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Err, "");
}

TEST(FormatProgress, CountsBytesAndSpeed) {
    cli::TProgress Now;
    Now.FilesDone = 3;
    Now.FilesFound = 12;
    Now.BytesRead = 1'500'000;
    Now.AddressesSoFar = 42;
    EXPECT_EQ(cli::FormatProgress(Now, 0.5), "3/12 files, 1.50 MB read, 3.0 MB/s, 42 addresses");
    Now.BytesRead = 999;
    EXPECT_EQ(cli::FormatProgress(Now, 0), "3/12 files, 999 B read, 0.0 MB/s, 42 addresses");
    Now.BytesRead = 2'346'000'000'000;
    EXPECT_EQ(cli::FormatProgress(Now, 1000),
              "3/12 files, 2.35 TB read, 2346.0 MB/s, 42 addresses");
}

} // namespace
} // namespace harvix
