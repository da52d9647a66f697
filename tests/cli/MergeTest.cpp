// --merge: shards of a run, joined, give what the one run gives; a damaged shard gives nothing.
#include "CliFixture.h"

namespace harvix::cli {
namespace {

using harvix::test::ReadWhole;

// Every format is compared between a merge and a plain run.
const std::vector<std::string> Formats = {"list", "outlook", "count", "csv", "json", "domains"};

class Merge : public harvix::test::CliFixture {
protected:
    void SetUp() override {
        // The shards below take the inputs in this order, since csv and json name the file each
        // address was first seen in.
        CliFixture::SetUp();
        // Repeats inside a file, across files and across shards, in differing letter case.
        Inputs = {
            Write("f1.txt", "a@x.de b@x.de a@x.de"),
            Write("f2.txt", "c@y.org B@X.DE"),
            Write("f3.txt", "nothing at all"),
            Write("f4.txt", "d@y.org a@x.de e@z.com\nc@y.org"),
            Write("f 5.txt", "f@x.de e@z.com e@z.com"),
            Write("f6.txt", "g@x.de a@x.de"),
        };
    }

    // Writes a json shard of Files to Name in the test folder through -o and returns its path. A
    // nonzero exit fails the test but does not stop it.
    std::string RunShard(const std::vector<std::string>& Files, const std::string& Name) {
        std::vector<std::string> Args = {"--format", "json", "-o", Path(Name)};
        Args.insert(Args.end(), Files.begin(), Files.end());
        EXPECT_EQ(Extract(Args).ExitCode, 0);
        return Path(Name);
    }

    std::vector<std::string> Inputs;
};

TEST_F(Merge, ShardsMergedEqualOneRunInEveryFormat) {
    const std::vector<std::string> Shards = {
        RunShard({Inputs[0], Inputs[1]}, "s1.json"),
        RunShard({Inputs[2]}, "s2.json"), // no address: an empty shard
        RunShard({Inputs[3], Inputs[4], Inputs[5]}, "s3.json"),
    };
    // A json result without addresses has no lines at all, so this shard is an empty file.
    EXPECT_EQ(ReadWhole(Shards[1]), "");
    // The plain run over all six inputs is the reference. The merge reads only the three shards
    // and must match it byte for byte, with nothing on standard error.
    for (const std::string& Format : Formats) {
        std::vector<std::string> Plain = {"--format", Format};
        Plain.insert(Plain.end(), Inputs.begin(), Inputs.end());
        const auto One = Extract(Plain);
        ASSERT_EQ(One.ExitCode, 0);

        std::vector<std::string> Merging = {"--merge", "--format", Format};
        Merging.insert(Merging.end(), Shards.begin(), Shards.end());
        const auto Merged = Extract(Merging);
        EXPECT_EQ(Merged.ExitCode, 0) << Merged.Err;
        EXPECT_EQ(Merged.Out, One.Out) << Format;
        EXPECT_EQ(Merged.Err, "");
    }
}

TEST_F(Merge, ShardsJoinedInOneStreamMergeTheSame) {
    const std::string First = RunShard({Inputs[0], Inputs[1], Inputs[2]}, "s1.json");
    const std::string Second = RunShard({Inputs[3], Inputs[4], Inputs[5]}, "s2.json");
    std::vector<std::string> Plain = {"--format", "csv"};
    Plain.insert(Plain.end(), Inputs.begin(), Inputs.end());
    // The two shards concatenated and read from "-" merge like two separate files, since each json
    // line ends with a line break.
    const auto Merged =
        Extract({"--merge", "--format", "csv", "-"}, ReadWhole(First) + ReadWhole(Second));
    EXPECT_EQ(Merged.Out, Extract(Plain).Out);
    // A result merged again changes nothing.
    const auto Again = Extract({"--merge", "--format", "json", First});
    EXPECT_EQ(Again.Out, ReadWhole(First));
}

TEST_F(Merge, ADamagedShardIsNamedWithItsLineAndNothingIsWritten) {
    const std::string Good = RunShard({Inputs[0], Inputs[1]}, "good.json");
    const std::string Row = "{\"address\":\"q@x.de\",\"occurrences\":2,\"first_seen_in\":\"f\"}";
    // The cases are a cut-off row, an empty line, bare text, a non-object, occurrences that is a
    // string or is zero, negative or fractional, an address without "@", a non-string
    // first_seen_in, an extra key, and a byte that is not UTF-8.
    struct {
        std::string Line;
        std::string Says;
    } const Cases[] = {
        {"{\"address\":\"q@x.de\",\"occurrences\":2,\"first_seen", "not JSON"},
        {"", "not JSON"},
        {"q@x.de", "not JSON"},
        {"[1,2,3]", "not an object"},
        {"{\"address\":\"q@x.de\",\"occurrences\":\"2\",\"first_seen_in\":\"f\"}", "occurrences"},
        {"{\"address\":\"q@x.de\",\"occurrences\":0,\"first_seen_in\":\"f\"}", "occurrences"},
        {"{\"address\":\"q@x.de\",\"occurrences\":-1,\"first_seen_in\":\"f\"}", "occurrences"},
        {"{\"address\":\"q@x.de\",\"occurrences\":2.5,\"first_seen_in\":\"f\"}", "occurrences"},
        {"{\"address\":\"qx.de\",\"occurrences\":2,\"first_seen_in\":\"f\"}", "address"},
        {"{\"address\":\"q@x.de\",\"occurrences\":2,\"first_seen_in\":7}", "first_seen_in"},
        {"{\"address\":\"q@x.de\",\"occurrences\":2,\"first_seen_in\":\"f\",\"x\":1}",
         "not an object"},
        {"{\"address\":\"q@x.de\",\"occurrences\":2,\"first_seen_in\":\"\xFF\"}", "not JSON"},
    };
    for (const auto& Case : Cases) {
        // The good shard comes first, so the merge has rows it could write, yet none may reach -o
        // or standard output.
        const std::string Bad = Write("bad.json", Row + "\n" + Row + "\n" + Case.Line + "\n" + Row);
        const std::string Out = Path("merged.csv");
        const auto Result = Extract({"--merge", "--format", "csv", "-o", Out, Good, Bad});
        EXPECT_EQ(Result.ExitCode, 1) << Case.Line;
        EXPECT_EQ(Result.Out, "");
        EXPECT_EQ(Result.Err.rfind("harvix-extract: " + Bad + ": line 3 ", 0), 0u) << Result.Err;
        EXPECT_NE(Result.Err.find(Case.Says), std::string::npos) << Result.Err;
        EXPECT_FALSE(std::filesystem::exists(Out)) << Case.Line;
    }
}

// In a plain run a failed input is reported and the others are still read, but here one shard that
// cannot be read ends the merge with exit 1.
TEST_F(Merge, AShardThatCannotBeReadStopsTheMerge) {
    const std::string Good = RunShard({Inputs[0]}, "good.json");
    const auto Missing = Extract({"--merge", Good, Path("gone.json")});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out, "");
    EXPECT_EQ(Missing.Err, "harvix-extract: " + Path("gone.json") + ": File does not exist!\n");

    const auto Folder = Extract({"--merge", Good, Dir.string()});
    EXPECT_EQ(Folder.ExitCode, 1);
    EXPECT_EQ(Folder.Out, "");
    EXPECT_NE(Folder.Err.find(Dir.string() + ": "), std::string::npos);

    // A file without line breaks is not read into memory whole.
    const std::string Endless = Write("endless.json", std::string(3 << 20, 'x'));
    // The input is 3 MiB with no line break. The merge must refuse it with a message containing
    // "longer than".
    const auto Long = Extract({"--merge", Endless});
    EXPECT_EQ(Long.ExitCode, 1);
    EXPECT_NE(Long.Err.find("longer than"), std::string::npos) << Long.Err;
}

} // namespace
} // namespace harvix::cli
