// Converters run as child processes: arguments pass untouched, time and output are bounded.
#include "ChildProcess.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace harvix::filters {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    const harvix::test::TTestFolder Scratch;
    const std::string Marker = (Scratch.Path() / "marker").string();
    const ChildOutput Result =
        RunChild({"printf", "%s|", "a b", "$(touch " + Marker + ")", "-x"}, 10s, 1 << 20);
    EXPECT_EQ(Result.How, ChildOutput::End::Exited);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Output, "a b|$(touch " + Marker + ")|-x|");
    EXPECT_FALSE(std::filesystem::exists(Marker));
}

TEST(ChildProcess, ReportsExitCodeAndMissingPrograms) {
    EXPECT_EQ(RunChild({"false"}, 10s, 1024).ExitCode, 1);
    EXPECT_EQ(RunChild({"harvix-no-such-converter"}, 10s, 1024).How, ChildOutput::End::NotStarted);
    EXPECT_EQ(RunChild({}, 10s, 1024).How, ChildOutput::End::NotStarted);
}

TEST(ChildProcess, AStuckProgramIsKilledAtItsTime) {
    EXPECT_EQ(RunChild({"sleep", "60"}, 200ms, 1024).How, ChildOutput::End::TimedOut);
    // Closing its output does not let a program outstay its time either.
    EXPECT_EQ(RunChild({"sh", "-c", "exec >&-; sleep 60"}, 200ms, 1024).How,
              ChildOutput::End::TimedOut);
}

TEST(ChildProcess, EndlessOutputStopsAtTheLimit) {
    const ChildOutput Result = RunChild({"yes"}, 10s, 1 << 20);
    EXPECT_EQ(Result.How, ChildOutput::End::OutputTooLarge);
    EXPECT_LE(Result.Output.size(), 1u << 20);
}

TEST(ChildProcess, TheChildSeesNoInputAndNoInheritedDescriptors) {
    const ChildOutput Result = RunChild({"sh", "-c", "cat; ls /proc/self/fd | wc -l"}, 10s, 1024);
    EXPECT_EQ(Result.How, ChildOutput::End::Exited);
    // 0, 1, 2 and the one ls opens to list the folder.
    EXPECT_EQ(Result.Output, "4\n");
}

} // namespace
} // namespace harvix::filters
