// The arguments of harvix-extract.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harvix::cli {

enum class TOutputFormat { List, Outlook, Count, Csv, Json, Domains };

enum class TTopLevelRule {
    Classic,      // two characters or one of the eleven names, as in the window
    PublicSuffix, // a top-level domain of the Public Suffix List
};

struct TCommandLine {
    TOutputFormat Format = TOutputFormat::List;
    bool Help = false;
    bool Version = false;
    bool Recursive = false;
    bool Merge = false;
    // Threads; 0 until parsed, then at least 1 (the machine's cores unless given).
    unsigned Jobs = 0;
    TTopLevelRule TopLevel = TTopLevelRule::Classic;
    // Empty: standard output.
    std::string OutputFile;
    std::string ReportFile;
    // Files, folders, URLs or "-" for standard input (shards with --merge); never empty after
    // parsing.
    std::vector<std::string> Inputs;
};

// The parsed arguments, or nothing with Error set for a usage error.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Args,
                                             std::string& Error);

// Every option with one line each.
std::string HelpText();
// The short form shown after a usage error.
extern const char* const UsageText;
extern const char* const VersionText;

} // namespace harvix::cli
