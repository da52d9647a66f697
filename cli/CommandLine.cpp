/*
 * Parses the program's arguments with CLI11 into a TCommandLine, and renders its help text.
 * DeclareOptions declares the options for both ParseCommandLine and HelpText, so parsing and help
 * agree; values that need joint checks land in TRawOptions first. After parsing, CheckCombinations
 * rejects conflicting requests, then the format, top-level rule, job count and default input "-"
 * are settled. A help or version request returns a command with only that flag set.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <array>
#include <string_view>
#include <thread>
#include <utility>

namespace harvix::cli {

const char* const UsageText = "Usage: harvix-extract [OPTIONS] [--] [FILE | FOLDER | URL | -]...\n"
                              "Run 'harvix-extract --help' for the options.\n";
const char* const VersionText = "harvix-extract " HARVIX_VERSION;

namespace {

constexpr std::array<std::pair<std::string_view, TOutputFormat>, 6> FormatNames = {{
    {"list", TOutputFormat::List},
    {"outlook", TOutputFormat::Outlook},
    {"count", TOutputFormat::Count},
    {"csv", TOutputFormat::Csv},
    {"json", TOutputFormat::Json},
    {"domains", TOutputFormat::Domains},
}};

// An empty or unknown name gives List, so an absent --format means the default; CLI11's IsMember
// check has already rejected other names.
TOutputFormat FormatNamed(std::string_view Name) {
    for (const auto& [Known, Format] : FormatNames)
        if (Known == Name)
            return Format;
    return TOutputFormat::List;
}

// Usage first, then what the program does, then one line per option.
class THelpFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* App, std::string,
                          CLI::AppFormatMode Mode) const override {
        // The usage line comes ahead of CLI11's description, option groups and footer.
        return std::string("Usage: harvix-extract [OPTIONS] [--] [FILE | FOLDER | URL | -]...\n") +
               make_description(App) + make_groups(App, Mode) + make_footer(App);
    }
};

// What CLI11 fills in, turned into a TCommandLine once parsing is done.
struct TRawOptions {
    bool Outlook = false;
    bool Count = false;
    std::string Format;
    std::string Tld;
    unsigned Jobs = 0;
};

void DeclareOptions(CLI::App& App, TCommandLine& Command, TRawOptions& Raw) {
    App.formatter(std::make_shared<THelpFormatter>());
    App.get_formatter()->column_width(24);
    App.description(
        "Finds the e-mail addresses in the inputs and prints each once, lower-cased, in order of\n"
        "first occurrence. With no input, or \"-\", reads standard input. An input is a text,\n"
        "mark-up, PDF or Office file, an archive, a folder (with -r) or a web page (http://,\n"
        "https://).");
    App.footer("Exit status: 0 when every input was read, 1 when any failed, 2 for a usage error.");
    App.set_help_flag("-h,--help", "print this text");
    App.set_version_flag("--version", VersionText, "print the program's version");

    App.add_option("--format", Raw.Format, "list (default), outlook, count, csv, json or domains")
        ->type_name("FORMAT")
        ->check(
            CLI::IsMember({"list", "outlook", "count", "csv", "json", "domains"}).description(""));
    App.add_flag("--outlook", Raw.Outlook, "the addresses on one line, separated by \"; \"")
        ->disable_flag_override();
    App.add_flag("--count", Raw.Count, "only the number of unique addresses")
        ->disable_flag_override();
    App.add_option("-o", Command.OutputFile,
                   "write the result to FILE, replaced whole (\"-\": standard output)")
        ->type_name("FILE");
    App.add_option("--report", Command.ReportFile,
                   "write input,status,addresses,new_addresses for each input to FILE (CSV)")
        ->type_name("FILE");
    App.add_flag("-r,--recursive", Command.Recursive,
                 "read folders whole, depth first, names in byte order")
        ->disable_flag_override();
    App.add_option("-j,--jobs", Raw.Jobs, "read with N threads (default: the machine's cores)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u).description(""));
    App.add_option("--tld", Raw.Tld,
                   "public-suffix: accept the top-level domains of the Public Suffix List")
        ->type_name("RULE")
        ->check(CLI::IsMember({"public-suffix"}).description(""));
    App.add_flag("--merge", Command.Merge,
                 "the inputs are --format json results of earlier runs: join them exactly")
        ->disable_flag_override();
    // The positional inputs; the empty group keeps them out of the option list in the help.
    App.add_option("inputs", Command.Inputs)->group("");
}

// Combinations CLI11 cannot express on one help line each.
bool CheckCombinations(const TCommandLine& Command, const TRawOptions& Raw, std::string& Error) {
    // Counts how many of the three ways to choose a format were used; two or more must name the
    // same one. Example: --count with --format count agrees, --outlook with --format count does
    // not, and --outlook with --count never does.
    const int Forms = int(Raw.Outlook) + int(Raw.Count) + int(!Raw.Format.empty());
    if (Forms > 1) {
        const TOutputFormat Named = FormatNamed(Raw.Format);
        const bool Agree = !(Raw.Outlook && Raw.Count) &&
                           (Raw.Format.empty() ||
                            Named == (Raw.Outlook ? TOutputFormat::Outlook : TOutputFormat::Count));
        if (!Agree) {
            Error = "--outlook, --count and --format ask for different outputs";
            return false;
        }
    }
    if (Command.Merge && (Command.Recursive || !Command.ReportFile.empty() || !Raw.Tld.empty())) {
        Error =
            "--merge joins results of earlier runs; -r, --report and --tld belong to those runs";
        return false;
    }
    return true;
}

unsigned MachineCores() {
    const unsigned Cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown; one thread is used then.
    return Cores == 0 ? 1 : Cores;
}

} // namespace

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Args,
                                             std::string& Error) {
    TCommandLine Command;
    TRawOptions Raw;
    CLI::App App("", "harvix-extract");
    DeclareOptions(App, Command, Raw);
    // CLI11 takes the arguments last first.
    std::vector<std::string> Reversed(Args.rbegin(), Args.rend());
    try {
        App.parse(Reversed);
    } catch (const CLI::CallForHelp&) {
        Command.Help = true;
        return Command;
    } catch (const CLI::CallForVersion&) {
        Command.Version = true;
        return Command;
    } catch (const CLI::ParseError& Failure) {
        Error = Failure.what();
        return std::nullopt;
    }
    if (!CheckCombinations(Command, Raw, Error))
        return std::nullopt;

    if (Raw.Outlook)
        Command.Format = TOutputFormat::Outlook;
    else if (Raw.Count)
        Command.Format = TOutputFormat::Count;
    else
        Command.Format = FormatNamed(Raw.Format);
    // Any --tld value means the Public Suffix List, since public-suffix is the only value
    // accepted.
    Command.TopLevel = Raw.Tld.empty() ? TTopLevelRule::Classic : TTopLevelRule::PublicSuffix;
    Command.Jobs = Raw.Jobs != 0 ? Raw.Jobs : MachineCores();
    // With no input given, "-" is read, standing for standard input.
    if (Command.Inputs.empty())
        Command.Inputs.push_back("-");
    return Command;
}

// Declares the options on a fresh App, into structures that are thrown away, only to render the
// help.
std::string HelpText() {
    TCommandLine Command;
    TRawOptions Raw;
    CLI::App App("", "harvix-extract");
    DeclareOptions(App, Command, Raw);
    return App.help();
}

} // namespace harvix::cli
