/*
 * Unit tests for ParseCommandLine and HelpText, called directly without starting harvix-extract.
 * Each parse takes the argument list and a string for the usage error. A failed parse gives a
 * false result and leaves its reason in that string, which the tests check by a fragment of text.
 * The help tests read the help line by line and rely on its layout of one option per line, each
 * starting with two blanks and a dash.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>
#include <sstream>

namespace harvix::cli {
namespace {

TEST(ParseCommandLine, InputsOptionsAndTheirEnd) {
    std::string Error;
    // Everything after "--" is an input even when it looks like an option, and an empty argument
    // is kept as an input, not dropped.
    auto Parsed = ParseCommandLine({"--outlook", "a.txt", "--", "--count", "-", ""}, Error);
    ASSERT_TRUE(Parsed);
    EXPECT_EQ(Parsed->Format, TOutputFormat::Outlook);
    EXPECT_EQ(Parsed->Inputs, (std::vector<std::string>{"a.txt", "--count", "-", ""}));

    // With no arguments the only input is "-", standard input. The test asks only for at least one
    // job, not for a fixed default.
    Parsed = ParseCommandLine({}, Error);
    ASSERT_TRUE(Parsed);
    EXPECT_EQ(Parsed->Inputs, std::vector<std::string>{"-"});
    EXPECT_EQ(Parsed->Format, TOutputFormat::List);
    EXPECT_GE(Parsed->Jobs, 1u);
    EXPECT_EQ(Parsed->TopLevel, TTopLevelRule::Classic);

    // "-j 3" takes its value from the next argument and "--report=r.csv" from after the equals
    // sign, leaving "dir" as the only input.
    Parsed = ParseCommandLine({"-r", "-j", "3", "-o", "out.csv", "--report=r.csv",
                               "--tld=public-suffix", "--format", "csv", "dir"},
                              Error);
    ASSERT_TRUE(Parsed) << Error;
    EXPECT_TRUE(Parsed->Recursive);
    EXPECT_EQ(Parsed->Jobs, 3u);
    EXPECT_EQ(Parsed->OutputFile, "out.csv");
    EXPECT_EQ(Parsed->ReportFile, "r.csv");
    EXPECT_EQ(Parsed->TopLevel, TTopLevelRule::PublicSuffix);
    EXPECT_EQ(Parsed->Format, TOutputFormat::Csv);
    EXPECT_EQ(Parsed->Inputs, std::vector<std::string>{"dir"});
}

TEST(ParseCommandLine, FormatsAndTheirShortForms) {
    struct {
        std::vector<std::string> Args;
        TOutputFormat Format;
    } const Cases[] = {
        {{"--format", "list"}, TOutputFormat::List},
        {{"--format=outlook"}, TOutputFormat::Outlook},
        {{"--format", "count"}, TOutputFormat::Count},
        {{"--format", "csv"}, TOutputFormat::Csv},
        {{"--format", "json"}, TOutputFormat::Json},
        {{"--format", "domains"}, TOutputFormat::Domains},
        {{"--count", "--count"}, TOutputFormat::Count},
        {{"--outlook", "--format", "outlook"}, TOutputFormat::Outlook},
        {{"--merge", "--format", "json", "a.json"}, TOutputFormat::Json},
    };
    for (const auto& Case : Cases) {
        std::string Error;
        const auto Parsed = ParseCommandLine(Case.Args, Error);
        ASSERT_TRUE(Parsed) << Case.Args[0] << ": " << Error;
        EXPECT_EQ(Parsed->Format, Case.Format) << Case.Args[0];
    }
}

// Every case must fail and leave a message containing the given fragment. Two differing outputs
// are refused in either order, and --merge refuses -r, --report and --tld.
TEST(ParseCommandLine, UsageErrorsSayWhatIsWrong) {
    struct {
        std::vector<std::string> Args;
        std::string Says;
    } const Cases[] = {
        {{"-x"}, "-x"},
        {{"--count", "x", "--outlook"}, "different outputs"},
        {{"--format", "csv", "--count"}, "different outputs"},
        {{"--format", "xml"}, "xml"},
        {{"--format"}, "--format"},
        {{"-j", "0"}, "--jobs"},
        {{"-j", "two"}, "--jobs"},
        {{"--tld=iana"}, "iana"},
        {{"-o"}, "-o"},
        {{"-o", "a", "-o", "b"}, "-o"},
        {{"--outlook=0"}, "outlook"},
        {{"--merge", "-r", "a.json"}, "--merge"},
        {{"--merge", "--report", "r.csv", "a.json"}, "--merge"},
        {{"--merge", "--tld=public-suffix", "a.json"}, "--merge"},
    };
    for (const auto& Case : Cases) {
        std::string Error;
        EXPECT_FALSE(ParseCommandLine(Case.Args, Error)) << Case.Args[0];
        EXPECT_NE(Error.find(Case.Says), std::string::npos) << Error;
    }
}

TEST(ParseCommandLine, HelpAndVersionWinOverInputs) {
    std::string Error;
    EXPECT_TRUE(ParseCommandLine({"a.txt", "--help"}, Error)->Help);
    EXPECT_TRUE(ParseCommandLine({"-h"}, Error)->Help);
    EXPECT_TRUE(ParseCommandLine({"--version"}, Error)->Version);
}

// Each option stands on one line of its own, its description beside it.
TEST(HelpText, EveryOptionOnOneLine) {
    const std::string Help = HelpText();
    EXPECT_EQ(Help.rfind("Usage: harvix-extract", 0), 0u) << Help;
    // Each entry is the option column exactly as printed. The list must have as many entries as
    // the help has option lines, so a new option in the help needs an entry here.
    const std::vector<std::string> Options = {
        "-h,--help",     "--version",      "--format FORMAT", "--outlook",  "--count", "-o FILE",
        "--report FILE", "-r,--recursive", "-j,--jobs N",     "--tld RULE", "--merge"};
    std::istringstream Lines(Help);
    std::vector<std::string> OptionLines;
    for (std::string Line; std::getline(Lines, Line);)
        if (Line.starts_with("  -"))
            OptionLines.push_back(Line);
    ASSERT_EQ(OptionLines.size(), Options.size()) << Help;
    for (const std::string& Option : Options) {
        // The option must be followed by a blank, so "--format" cannot match a longer option that
        // begins the same way.
        const auto Line =
            std::find_if(OptionLines.begin(), OptionLines.end(),
                         [&](const std::string& L) { return L.starts_with("  " + Option + " "); });
        ASSERT_NE(Line, OptionLines.end()) << Option << "\n" << Help;
        // The text after the two blanks and the option must contain something other than blanks,
        // which is the description.
        const std::string Description = Line->substr(2 + Option.size());
        EXPECT_NE(Description.find_first_not_of(' '), std::string::npos) << *Line;
        EXPECT_LE(Line->size(), 100u) << *Line;
    }
}

} // namespace
} // namespace harvix::cli
