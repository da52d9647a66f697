// The manual page and the bash completion know every option, and both are installed.
#include "CliFixture.h"
#include "CommandLine.h"

#include <regex>
#include <set>

namespace harvix::cli {
namespace {

using harvix::test::ReadWhole;
using harvix::test::ShellQuoted;

// The long options (and short ones without a long form) the help lists.
std::set<std::string> OptionsInHelp() {
    std::set<std::string> Names;
    const std::string Help = cli::HelpText();
    // Only the option column is searched, because the line is cut at the first blank after its
    // leading two. So "-h,--help" yields both -h and --help, and value names such as FORMAT are
    // never taken.
    const std::regex Option("(^|[ ,])(--?[a-z]+)");
    std::istringstream Lines(Help);
    for (std::string Line; std::getline(Lines, Line);) {
        if (!Line.starts_with("  -"))
            continue;
        const std::string Names_ = Line.substr(0, Line.find(' ', 2));
        for (auto It = std::sregex_iterator(Names_.begin(), Names_.end(), Option);
             It != std::sregex_iterator(); ++It)
            Names.insert((*It)[2]);
    }
    return Names;
}

class Docs : public harvix::test::CliFixture {};

TEST_F(Docs, ManualPageDescribesEveryOptionAndFormatsCleanly) {
    const std::string Page = ReadWhole(HARVIX_MAN_PAGE);
    ASSERT_FALSE(Page.empty());
    const auto Options = OptionsInHelp();
    // There are eleven option entries, and three of them (-h, -r, -j) also have a long form, which
    // gives 14 names.
    EXPECT_EQ(Options.size(), 14u);
    for (const std::string& Option : Options) {
        std::string Roff; // "-" is written "\-" in roff
        for (char C : Option)
            Roff += C == '-' ? std::string("\\-") : std::string(1, C);
        EXPECT_NE(Page.find(Roff), std::string::npos) << Option;
    }
    if (Shell("command -v groff").ExitCode != 0)
        GTEST_SKIP() << "groff is not installed";
    // -ww turns on all warnings, -z discards the formatted page, and 2>&1 sends the warnings to
    // standard output, so any warning makes Out non-empty.
    const auto Formatted =
        Shell("groff -man -Tutf8 -ww -z " + ShellQuoted(HARVIX_MAN_PAGE) + " 2>&1");
    EXPECT_EQ(Formatted.Out, "");
}

TEST_F(Docs, CompletionOffersEveryOptionAndTheirValues) {
    // Fills COMP_WORDS with the cursor on the last word, calls _harvix_extract from the sourced
    // script and prints each COMPREPLY entry on its own line.
    const auto Complete = [](const std::string& Words) {
        const std::string Script = "source " + ShellQuoted(HARVIX_COMPLETION) + "; COMP_WORDS=(" +
                                   Words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _harvix_extract; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\"";
        return harvix::test::RunProcess("/bin/bash", {"-c", Script}).Out;
    };
    const std::string Options = Complete("harvix-extract -");
    for (const std::string& Option : OptionsInHelp())
        EXPECT_NE(Options.find(Option + "\n"), std::string::npos) << Option;
    EXPECT_EQ(Complete("harvix-extract --format c"), "count\ncsv\n");
    // The quotes pass an empty last word, and public-suffix is then the only value offered.
    EXPECT_EQ(Complete("harvix-extract --tld ''"), "public-suffix\n");
}

TEST_F(Docs, InstalledWithTheProgram) {
    // Installs into the test's folder as prefix, then compares the installed page and completion
    // with their sources byte for byte.
    const auto Installed = Shell("cmake --install " + ShellQuoted(HARVIX_BUILD_DIR) + " --prefix " +
                                 ShellQuoted(Dir.string()) + " 2>&1");
    ASSERT_EQ(Installed.ExitCode, 0) << Installed.Out;
    EXPECT_EQ(ReadWhole(Dir / "share/man/man1/harvix-extract.1"), ReadWhole(HARVIX_MAN_PAGE));
    EXPECT_EQ(ReadWhole(Dir / "share/bash-completion/completions/harvix-extract"),
              ReadWhole(HARVIX_COMPLETION));
    const auto Version =
        harvix::test::RunProcess((Dir / "bin/harvix-extract").string(), {"--version"});
    EXPECT_EQ(Version.Out, std::string(cli::VersionText) + "\n");
}

} // namespace
} // namespace harvix::cli
