// The arguments of harvix-extract.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harvix::cli {

enum class TOutputMode { List, Outlook, Count };

struct TCommandLine {
    TOutputMode Mode = TOutputMode::List;
    bool Help = false;
    bool Recursive = false;
    unsigned Jobs = 0; // 0: the machine's cores
    // Files, URLs or "-" for standard input; never empty after parsing.
    std::vector<std::string> Inputs;
};

// The parsed arguments, or nothing with Error set for a usage error.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Args,
                                             std::string& Error);

extern const char* const UsageText;

} // namespace harvix::cli
