// harvix-extract as a function: arguments in, output and messages out, exit code back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace harvix::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitInputFailed = 1;
inline constexpr int ExitUsage = 2;

int RunExtract(const std::vector<std::string>& Args, std::FILE* Out, std::FILE* Err);

} // namespace harvix::cli
