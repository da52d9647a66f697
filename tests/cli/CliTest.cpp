// harvix-extract run as a real process: outputs, messages and exit codes.
#include "CliFixture.h"

#include <unistd.h>

namespace harvix::cli {
namespace {

namespace fs = std::filesystem;
using harvix::test::RunProcess;

class CliTest : public harvix::test::CliFixture {};

TEST_F(CliTest, OutputModes) {
    const std::string Text = "To: Ann@Example.com, bob@example.org\nCc: ann@example.com\n";
    struct {
        std::vector<std::string> Args;
        std::string Out;
    } const Cases[] = {
        {{}, "ann@example.com\nbob@example.org\n"},
        {{"-"}, "ann@example.com\nbob@example.org\n"},
        {{"--outlook"}, "ann@example.com; bob@example.org\n"},
        {{"--count"}, "2\n"},
        {{"--count", "--count", "--", "-"}, "2\n"},
    };
    for (const auto& Case : Cases) {
        const auto Result = RunProcess(HARVIX_EXTRACT_PATH, Case.Args, Text);
        EXPECT_EQ(Result.ExitCode, 0);
        EXPECT_EQ(Result.Out, Case.Out);
        EXPECT_EQ(Result.Err, "");
    }
}

TEST_F(CliTest, NoAddressesGiveEmptyOutputAndZero) {
    EXPECT_EQ(RunProcess(HARVIX_EXTRACT_PATH, {}, "nothing here").Out, "");
    EXPECT_EQ(RunProcess(HARVIX_EXTRACT_PATH, {"--outlook"}, "").Out, "");
    EXPECT_EQ(RunProcess(HARVIX_EXTRACT_PATH, {"--count"}, "a@b").Out, "0\n");
}

TEST_F(CliTest, OneEngineOverAllInputs) {
    const std::string First = Write("first.txt", "x@example.com y@example.com");
    const std::string Second =
        Write("second.html", "<a href=\"mailto:Y@EXAMPLE.COM\">z@example.de</a>");
    const auto Result =
        RunProcess(HARVIX_EXTRACT_PATH, {"--outlook", First, "-", Second}, "w@example.net");
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out, "x@example.com; y@example.com; w@example.net; z@example.de\n");
}

TEST_F(CliTest, FailedInputsAreReportedAndTheOthersStillRead) {
    const std::string Good = Write("good.txt", "a@example.com");
    const std::string Missing = (Dir / "missing.txt").string();
    const std::string Unreadable = Write("secret.txt", "b@example.com");
    fs::permissions(Unreadable, fs::perms::none);
    const bool CanReadAnyway = ::access(Unreadable.c_str(), R_OK) == 0; // root reads all

    const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {Missing, Good, Dir.string()});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "a@example.com\n");
    EXPECT_NE(Result.Err.find(Missing + ": File does not exist!"), std::string::npos) << Result.Err;
    EXPECT_NE(Result.Err.find(Dir.string() + ": An error occured while opening the file!"),
              std::string::npos)
        << Result.Err;

    if (!CanReadAnyway) {
        const auto Denied = RunProcess(HARVIX_EXTRACT_PATH, {Unreadable});
        EXPECT_EQ(Denied.ExitCode, 1);
        EXPECT_NE(Denied.Err.find(Unreadable), std::string::npos);
    }
}

TEST_F(CliTest, UsageErrorsExitTwo) {
    for (const auto& Args :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--outlook", "--count"}}) {
        const auto Result = RunProcess(HARVIX_EXTRACT_PATH, Args, "a@example.com");
        EXPECT_EQ(Result.ExitCode, 2);
        EXPECT_EQ(Result.Out, "");
        EXPECT_NE(Result.Err.find("Usage:"), std::string::npos);
    }
    const auto Help = RunProcess(HARVIX_EXTRACT_PATH, {"--help"});
    EXPECT_EQ(Help.ExitCode, 0);
    EXPECT_NE(Help.Out.find("Usage:"), std::string::npos);
}

TEST_F(CliTest, FileEncodingsAndOddBytes) {
    struct {
        std::string Bytes;
        std::string Out;
    } const Cases[] = {
        // UTF-16 with a byte-order mark would otherwise end at its first NUL byte.
        {std::string("\xFF\xFE"
                     "a\0@\0x\0.\0d\0e\0",
                     14),
         "a@x.de\n"},
        {std::string("\xFE\xFF\0a\0@\0x\0.\0d\0e", 14), "a@x.de\n"},
        {"\xEF\xBB\xBF"
         "a@x.de",
         "a@x.de\n"},
        // Unlike the window, the command line reads on past a NUL byte.
        {std::string("a@x.de\0b@y.de", 13), "a@x.de\nb@y.de\n"},
        // A line that is no UTF-8 is Windows-1252: there \xFF is the letter "ÿ", so "b@y.de"
        // is a piece of a word; the next line is decided on its own.
        {"caf\xE9 \xC3\xA9t\xC3\xA9@x.de \xFF"
         "b@y.de\r\rc@z.de",
         "c@z.de\n"},
        // Windows-1252 "müller": no "ller@example.de" cut out of the name.
        {"m\xFCller@example.de\nd@example.de", "d@example.de\n"},
        // UTF-16 without a mark, shown by its NUL bytes.
        {std::string("e\0@\0x\0.\0d\0e\0", 12), "e@x.de\n"},
    };
    for (const auto& Case : Cases) {
        const std::string Path = Write("enc.txt", Case.Bytes);
        const auto Result = RunProcess(HARVIX_EXTRACT_PATH, {Path});
        EXPECT_EQ(Result.ExitCode, 0);
        EXPECT_EQ(Result.Out, Case.Out);
    }
}

} // namespace
} // namespace harvix::cli
