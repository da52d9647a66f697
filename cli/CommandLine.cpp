#include "CommandLine.h"

namespace harvix::cli {

const char* const UsageText =
    "Usage: harvix-extract [--outlook | --count] [-r] [-j N] [--] [FILE | FOLDER | URL | -]...\n"
    "Finds the e-mail addresses in the inputs and prints each once, lower-cased, in order of\n"
    "first occurrence. With no input, or \"-\", reads standard input.\n"
    "\n"
    "  FILE       a text or mark-up file, or a PDF or Office document\n"
    "  URL        a web page (http:// or https://)\n"
    "  FOLDER     with -r, every file in it and below\n"
    "  -r, --recursive  read folders whole\n"
    "  -j, --jobs N     scanning threads (default: the machine's cores)\n"
    "  --outlook  print the addresses on one line, separated by \"; \"\n"
    "  --count    print only the number of unique addresses\n"
    "  --help     print this text\n"
    "\n"
    "Exit status: 0 when every input was read, 1 when any failed, 2 for a usage error.\n";

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Args,
                                             std::string& Error) {
    TCommandLine Result;
    bool ModeGiven = false;
    bool OptionsEnded = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        if (OptionsEnded || Arg == "-" || Arg.empty() || Arg[0] != '-') {
            Result.Inputs.push_back(Arg);
        } else if (Arg == "--") {
            OptionsEnded = true;
        } else if (Arg == "-r" || Arg == "--recursive") {
            Result.Recursive = true;
        } else if (Arg == "-j" || Arg == "--jobs") {
            const std::string Count = I + 1 < Args.size() ? Args[++I] : std::string();
            if (Count.empty() || Count.size() > 4 ||
                Count.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(Count) == 0) {
                Error = "-j takes a number of threads from 1";
                return std::nullopt;
            }
            Result.Jobs = static_cast<unsigned>(std::stoul(Count));
        } else if (Arg == "--help" || Arg == "-h") {
            Result.Help = true;
        } else if (Arg == "--outlook" || Arg == "--count") {
            const TOutputMode Mode = Arg == "--outlook" ? TOutputMode::Outlook : TOutputMode::Count;
            if (ModeGiven && Mode != Result.Mode) {
                Error = "--outlook and --count exclude each other";
                return std::nullopt;
            }
            Result.Mode = Mode;
            ModeGiven = true;
        } else {
            Error = "unknown option " + Arg;
            return std::nullopt;
        }
    }
    if (Result.Inputs.empty())
        Result.Inputs.push_back("-");
    return Result;
}

} // namespace harvix::cli
