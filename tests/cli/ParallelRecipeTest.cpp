// The README's recipe for a job spread over machines, run through GNU parallel with the local
// login standing in for the ssh hosts: the joined shards equal one plain run.
#include "CliFixture.h"

namespace harvix::cli {
namespace {

using harvix::test::ShellQuoted;

class ParallelRecipe : public harvix::test::CliFixture {};

TEST_F(ParallelRecipe, ShardsOverParallelMergeToOnePlainRun) {
    if (Shell("command -v parallel").ExitCode != 0)
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps.sh installs it)";
    std::string List;
    std::vector<std::string> Files;
    for (int I = 0; I < 23; ++I) {
        // Names with blanks and quotes survive the trip through the remote shell.
        const std::string Name =
            "dump/part " + std::to_string(I) + (I % 5 == 0 ? "'s" : "") + ".log";
        std::string Text;
        for (int J = 0; J <= I % 7; ++J)
            Text += "user" + std::to_string((I * 7 + J) % 31) + "@host" + std::to_string(J % 3) +
                    ".example.com ";
        Files.push_back(Write(Name, Text + "\n"));
        List += Files.back() + "\n";
    }
    Write("files.txt", List);

    const std::string Extract = HARVIX_EXTRACT_PATH;
    const std::string Here = "cd " + ShellQuoted(Dir.string()) + " && ";
    // As in the README, with -S : for the hosts.
    const auto Shards = Shell(Here + "parallel --will-cite -S : --keep-order -n 4 -a files.txt " +
                              Extract + " --format json -- {} > shards.jsonl");
    ASSERT_EQ(Shards.ExitCode, 0) << Shards.Err;
    for (const std::string Format : {"csv", "json", "list", "domains"}) {
        const auto Merged = Shell(Here + Extract + " --merge --format " + Format + " shards.jsonl");
        ASSERT_EQ(Merged.ExitCode, 0) << Merged.Err;
        std::vector<std::string> Plain = {"--format", Format};
        Plain.insert(Plain.end(), Files.begin(), Files.end());
        const auto One = harvix::test::RunProcess(Extract, Plain);
        ASSERT_EQ(One.ExitCode, 0);
        EXPECT_EQ(Merged.Out, One.Out) << Format;
    }
}

} // namespace
} // namespace harvix::cli
