// The output formats, the report and where they are written, byte for byte.
#include "CliFixture.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace harvix::cli {
namespace {

using harvix::test::ShellQuoted;
using harvix::test::TProcessResult;

class OutputFormats : public harvix::test::CliFixture {
protected:
    // harvix-extract run inside the test's folder, so inputs read as relative paths.
    TProcessResult ExtractHere(const std::string& Args, const std::string& Redirect = {}) {
        // Args and Redirect go to /bin/sh unquoted, so callers quote names themselves and may add
        // redirections.
        return Shell("cd " + ShellQuoted(Dir.string()) + " && " + HARVIX_EXTRACT_PATH + " " + Args +
                     " " + Redirect);
    }

    void WriteAwkwardNames() {
        Write("in/a,b.txt", "x@example.com y@example.com X@Example.com");
        Write("in/bad\xFF.txt", "z@example.de");
        Write("in/new\nline.txt", "y@example.com w@example.org");
        Write("in/q\"uote.txt", "v@example.net");
    }
};

// RFC 4180 fields, read back the way a spreadsheet reads them.
std::vector<std::vector<std::string>> ReadCsv(const std::string& Text) {
    // Rows starts with one empty field, so a character can always be appended to
    // Rows.back().back(). A comma opens a new field, and a line break outside quotes opens a new
    // row.
    std::vector<std::vector<std::string>> Rows(1, std::vector<std::string>(1));
    bool Quoted = false;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (Quoted) {
            // Inside quotes a doubled quote is one quote character, a single quote ends the
            // quoting, and commas and line breaks are kept as text. For example, "q""uote" reads
            // as q"uote.
            if (C == '"' && I + 1 < Text.size() && Text[I + 1] == '"')
                Rows.back().back() += Text[++I];
            else if (C == '"')
                Quoted = false;
            else
                Rows.back().back() += C;
        } else if (C == '"') {
            Quoted = true;
        } else if (C == ',') {
            Rows.back().emplace_back();
        } else if (C == '\n') {
            Rows.emplace_back(1);
        } else {
            Rows.back().back() += C;
        }
    }
    // The final line break leaves one empty row behind, which is dropped, so "a\n" reads as one
    // row.
    if (Rows.back() == std::vector<std::string>(1))
        Rows.pop_back();
    return Rows;
}

// The UTF-8 replacement character, which the output writes in place of the \xFF byte of a path.
const std::string Replacement = "\xEF\xBF\xBD";

TEST_F(OutputFormats, CsvQuotesAwkwardPathsAndReadsBack) {
    WriteAwkwardNames();
    const auto Result = ExtractHere("-r --format csv in");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
    // The files come in name order: a,b.txt, bad, new, q. y is seen again in the new-line file, so
    // its count is 2 while first_seen_in stays a,b.txt. Only fields with a comma, quote or line
    // break are quoted, and an inner quote is doubled.
    EXPECT_EQ(Result.Out, "address,occurrences,first_seen_in\n"
                          "x@example.com,2,\"in/a,b.txt\"\n"
                          "y@example.com,2,\"in/a,b.txt\"\n"
                          "z@example.de,1,in/bad" +
                              Replacement +
                              ".txt\n"
                              "w@example.org,1,\"in/new\nline.txt\"\n"
                              "v@example.net,1,\"in/q\"\"uote.txt\"\n");
    const auto Rows = ReadCsv(Result.Out);
    ASSERT_EQ(Rows.size(), 6u);
    EXPECT_EQ(Rows[0], (std::vector<std::string>{"address", "occurrences", "first_seen_in"}));
    EXPECT_EQ(Rows[4], (std::vector<std::string>{"w@example.org", "1", "in/new\nline.txt"}));
    EXPECT_EQ(Rows[5], (std::vector<std::string>{"v@example.net", "1", "in/q\"uote.txt"}));
}

TEST_F(OutputFormats, JsonLinesAreCompactInKeyOrderAndReadBack) {
    WriteAwkwardNames();
    const auto Result = ExtractHere("-r --format json in");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
    // The keys come in the order address, occurrences, first_seen_in. The line break and quote in
    // paths are escaped, and the replacement character is written as raw bytes.
    EXPECT_EQ(Result.Out,
              "{\"address\":\"x@example.com\",\"occurrences\":2,\"first_seen_in\":\"in/a,b.txt\"}\n"
              "{\"address\":\"y@example.com\",\"occurrences\":2,\"first_seen_in\":\"in/a,b.txt\"}\n"
              "{\"address\":\"z@example.de\",\"occurrences\":1,\"first_seen_in\":\"in/bad" +
                  Replacement +
                  ".txt\"}\n"
                  "{\"address\":\"w@example.org\",\"occurrences\":1,\"first_seen_in\":\"in/"
                  "new\\nline.txt\"}\n"
                  "{\"address\":\"v@example.net\",\"occurrences\":1,\"first_seen_in\":\"in/"
                  "q\\\"uote.txt\"}\n");

    std::istringstream Lines(Result.Out);
    std::vector<std::string> Paths;
    for (std::string Line; std::getline(Lines, Line);) {
        const auto Row = nlohmann::json::parse(Line);
        EXPECT_EQ(Row.size(), 3u);
        Paths.push_back(Row.at("first_seen_in"));
    }
    EXPECT_EQ(Paths,
              (std::vector<std::string>{"in/a,b.txt", "in/a,b.txt", "in/bad" + Replacement + ".txt",
                                        "in/new\nline.txt", "in/q\"uote.txt"}));
}

TEST_F(OutputFormats, DomainsMostAddressesFirstTiesInByteOrder) {
    const auto Result = Extract({"--format", "domains"},
                                "a@x.de b@x.de c@y.org A@X.DE d@y.org e@b.com f@a.com f@a.com\n"
                                "g@sub.x.de");
    ASSERT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out, "domain,addresses,occurrences\n"
                          "x.de,2,3\n"
                          "y.org,2,2\n"
                          "a.com,1,2\n"
                          "b.com,1,1\n"
                          "sub.x.de,1,1\n");
}

TEST_F(OutputFormats, EmptyResultsKeepTheirShape) {
    struct {
        std::string Format;
        std::string Out;
    } const Cases[] = {
        {"list", ""},     {"outlook", ""},
        {"count", "0\n"}, {"csv", "address,occurrences,first_seen_in\n"},
        {"json", ""},     {"domains", "domain,addresses,occurrences\n"},
    };
    for (const auto& Case : Cases) {
        // Formats with a header still print it, count prints 0, and the others print nothing.
        const auto Result = Extract({"--format", Case.Format}, "no address here");
        EXPECT_EQ(Result.ExitCode, 0);
        EXPECT_EQ(Result.Out, Case.Out) << Case.Format;
    }
}

TEST_F(OutputFormats, ReportAndResultFileAreWrittenWhenAnInputFails) {
    Write("one.txt", "a@x.de b@x.de");
    Write("two.txt", "b@x.de c@x.de a@x.de\r\nc@x.de");
    Write("out.txt", "an older result that must go\n");
    const auto Result =
        ExtractHere("-o out.txt --report report.csv one.txt missing.txt two.txt - <one.txt");
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err, "harvix-extract: missing.txt: File does not exist!\n");
    EXPECT_EQ(harvix::test::ReadWhole(Dir / "out.txt"), "a@x.de\nb@x.de\nc@x.de\n");
    // There is one row per input in command-line order: addresses counts the distinct addresses in
    // that input, and new_addresses counts those unseen before. two.txt holds a, b and c, and only
    // c is new.
    EXPECT_EQ(harvix::test::ReadWhole(Dir / "report.csv"), "input,status,addresses,new_addresses\n"
                                                           "one.txt,ok,2,2\n"
                                                           "missing.txt,missing,0,0\n"
                                                           "two.txt,ok,3,1\n"
                                                           "-,ok,2,0\n");
}

TEST_F(OutputFormats, ResultFileKeepsItsModeAndDashIsStandardOutput) {
    const std::string Out = Write("out.txt", "old\n");
    ::chmod(Out.c_str(), 0640);
    ASSERT_EQ(Extract({"-o", Out, "--outlook"}, "a@x.de b@x.de").ExitCode, 0);
    EXPECT_EQ(harvix::test::ReadWhole(Out), "a@x.de; b@x.de\n");
    struct stat Info {};
    ASSERT_EQ(::stat(Out.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0640u);
    // Only out.txt is left in the folder, so the write leaves no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "a stray file";

    const auto Dash = Extract({"-o", "-", "--count"}, "a@x.de");
    EXPECT_EQ(Dash.Out, "1\n");
}

TEST_F(OutputFormats, AResultThatCannotBeWrittenIsAFailure) {
    const std::string Nowhere = Path("no/such/folder/out.txt");
    const auto ToFile = Extract({"-o", Nowhere}, "a@x.de");
    EXPECT_EQ(ToFile.ExitCode, 1);
    EXPECT_EQ(ToFile.Out, "");
    EXPECT_NE(ToFile.Err.find(Nowhere + ": "), std::string::npos) << ToFile.Err;

    // /dev/full accepts the open but fails each write, so a failure that shows only when writing
    // must still give exit 1.
    const auto Full = Shell(std::string("echo a@x.de | ") + HARVIX_EXTRACT_PATH + " >/dev/full");
    EXPECT_EQ(Full.ExitCode, 1);
    EXPECT_NE(Full.Err.find("standard output: No space left on device"), std::string::npos)
        << Full.Err;
}

} // namespace
} // namespace harvix::cli
