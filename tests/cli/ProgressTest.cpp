// The progress line on a terminal (a pseudo-terminal here), and none without one.
#include "CliFixture.h"
#include "ProgressLine.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix::cli {
namespace {

// harvix-extract with standard error on a terminal of Columns columns; what the terminal got.
std::string RunOnTerminal(const std::vector<std::string>& Args, unsigned short Columns,
                          int& ExitCode) {
    // The window size given here is the width the child sees for its standard error, so Columns
    // sets the room the progress line has.
    int Master = -1;
    int Slave = -1;
    winsize Size{};
    Size.ws_row = 24;
    Size.ws_col = Columns;
    // If no pseudo-terminal can be opened, the empty string comes back and ExitCode keeps whatever
    // the caller put there.
    if (::openpty(&Master, &Slave, nullptr, nullptr, &Size) != 0)
        return {};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Standard input and output go to /dev/null, so only standard error is a terminal and the
    // extracted addresses never reach Screen.
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Slave, 2);
    posix_spawn_file_actions_addclose(&Actions, Master);
    // The program path is argv[0], then Args, then the null entry posix_spawn needs; the pointers
    // borrow Args' strings, which outlive the spawn.
    std::vector<char*> Argv{const_cast<char*>(HARVIX_EXTRACT_PATH)};
    for (const std::string& A : Args)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    const int Spawned =
        posix_spawn(&Pid, HARVIX_EXTRACT_PATH, &Actions, nullptr, Argv.data(), environ);
    // The parent closes its slave end right after spawning: while any slave descriptor stays open
    // in the parent, the read loop below would block instead of ending with EIO when the child
    // exits.
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Slave);
    std::string Screen;
    // A failed spawn leaves nothing to read, and ExitCode stays as the caller set it.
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
        // A child ended by a signal reports -1, which matches none of the exit codes the tests
        // expect.
        ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    ::close(Master);
    return Screen;
}

// What the terminal got, cut where the line was cleared ("\r\x1b[K").
std::vector<std::string> Segments(const std::string& Screen) {
    // A carriage return followed by the erase-to-end-of-line sequence, which is how the program
    // clears its progress line.
    const std::string Erase = "\r\x1b[K";
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    // Each search restarts after the previous marker, so N markers give N+1 parts, empty ones
    // included: "\r\x1b[Kab\r\x1b[K" gives "", "ab" and "".
    for (std::size_t At = Screen.find(Erase); At != std::string::npos;
         At = Screen.find(Erase, Start)) {
        Parts.push_back(Screen.substr(Start, At - Start));
        Start = At + Erase.size();
    }
    Parts.push_back(Screen.substr(Start));
    return Parts;
}

// This must match a whole drawn text and accepts both "999 B read" and "1.50 MB read", as
// FormatProgress produces below.
const std::regex
    ProgressText(R"(\d+/\d+ files, \d+(\.\d\d)? [kMGT]?B read, \d+\.\d MB/s, \d+ addresses)");

class Progress : public harvix::test::CliFixture {};

TEST_F(Progress, OneLineRewrittenInPlaceAndErasedAtTheEnd) {
    std::vector<std::string> Files;
    for (int I = 0; I < 3; ++I)
        Files.push_back(Write(std::string("f").append(std::to_string(I)).append(".txt"),
                              std::string("a").append(std::to_string(I)).append("@example.com\n")));
    // The missing file goes second of four, so its failure comes between progress drawings and
    // makes the exit code 1.
    Files.insert(Files.begin() + 1, Path("missing.txt"));
    int ExitCode = -1;
    const std::string Screen = RunOnTerminal(Files, 120, ExitCode);
    EXPECT_EQ(ExitCode, 1);

    // Nothing before the first clearing, nothing after the last: the line is gone at the end.
    const std::vector<std::string> Parts = Segments(Screen);
    // The parts needed are a leading empty part, at least one drawn text, and a trailing empty
    // part.
    ASSERT_GE(Parts.size(), 3u) << Screen;
    EXPECT_EQ(Parts.front(), "");
    EXPECT_EQ(Parts.back(), "");
    // Between them, progress texts without a line break, and the failure line, which took the
    // progress line away first and stands on a line of its own (the terminal turns LF into
    // CR LF).
    int Drawn = 0;
    int Failures = 0;
    // Only inner parts are checked; an empty one comes from two clearings in a row.
    for (std::size_t I = 1; I + 1 < Parts.size(); ++I) {
        if (Parts[I].starts_with("harvix-extract: ")) {
            EXPECT_EQ(Parts[I],
                      "harvix-extract: " + Path("missing.txt") + ": File does not exist!\r\n");
            ++Failures;
        } else if (!Parts[I].empty()) {
            EXPECT_TRUE(std::regex_match(Parts[I], ProgressText)) << Parts[I];
            ++Drawn;
        }
    }
    EXPECT_GE(Drawn, 1) << Screen;
    EXPECT_EQ(Failures, 1) << Screen;
}

TEST_F(Progress, ANarrowTerminalGetsALineThatDoesNotWrap) {
    const std::string File = Write("f.txt", "a@example.com\n");
    int ExitCode = -1;
    const std::string Screen = RunOnTerminal({File}, 20, ExitCode);
    EXPECT_EQ(ExitCode, 0);
    int Drawn = 0;
    for (const std::string& Part : Segments(Screen)) {
        if (Part.empty())
            continue;
        // On 20 columns each drawn text is cut to 19 characters, one less than the width. Only its
        // start is matched, since the full text does not fit.
        EXPECT_EQ(Part.size(), 19u) << Part;
        EXPECT_TRUE(std::regex_search(Part, std::regex(R"(^\d+/\d+ files, )"))) << Part;
        ++Drawn;
    }
    EXPECT_GE(Drawn, 1) << Screen;
}

TEST_F(Progress, NothingWhenStandardErrorIsNoTerminal) {
    const std::string File = Write("f.txt", "a@example.com\n");
    // Extract runs the program without the pseudo-terminal, so three readings of one file must
    // leave standard error empty.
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
    // 1,500,000 bytes in 0.5 seconds is 3.0 MB/s; the byte count shows as decimal megabytes with
    // two decimals.
    EXPECT_EQ(cli::FormatProgress(Now, 0.5), "3/12 files, 1.50 MB read, 3.0 MB/s, 42 addresses");
    Now.BytesRead = 999;
    // Zero seconds gives 0.0 MB/s. Below 1000 bytes the count has no prefix and no decimals.
    EXPECT_EQ(cli::FormatProgress(Now, 0), "3/12 files, 999 B read, 0.0 MB/s, 42 addresses");
    Now.BytesRead = 2'346'000'000'000;
    // 2,346,000,000,000 bytes rounds to 2.35 TB, and over 1000 seconds it gives 2346.0 MB/s: the
    // speed stays in MB/s at any size.
    EXPECT_EQ(cli::FormatProgress(Now, 1000),
              "3/12 files, 2.35 TB read, 2346.0 MB/s, 42 addresses");
}

} // namespace
} // namespace harvix::cli
