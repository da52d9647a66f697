#include "ExtractCommand.h"

#include "BatchRun.h"
#include "CommandLine.h"

#include <new>

namespace harvix::cli {

namespace {

void WriteResult(const TBatchResult& Result, TOutputMode Mode, std::FILE* Out) {
    if (Mode == TOutputMode::Count) {
        std::fprintf(Out, "%zu\n", Result.Addresses.size());
    } else {
        const char* Separator = Mode == TOutputMode::Outlook ? "; " : "\n";
        bool First = true;
        for (const TAddressRow& Row : Result.Addresses) {
            if (!First)
                std::fputs(Separator, Out);
            std::fwrite(Row.Address.data(), 1, Row.Address.size(), Out);
            First = false;
        }
        if (!First)
            std::fputc('\n', Out);
    }
    std::fflush(Out);
}

} // namespace

int RunExtract(const std::vector<std::string>& Args, std::FILE* Out, std::FILE* Err) {
    std::string Error;
    const std::optional<TCommandLine> Command = ParseCommandLine(Args, Error);
    if (!Command) {
        std::fprintf(Err, "harvix-extract: %s\n%s", Error.c_str(), UsageText);
        return ExitUsage;
    }
    if (Command->Help) {
        std::fputs(UsageText, Out);
        return ExitOk;
    }
    TBatchOptions Options;
    Options.Inputs = Command->Inputs;
    Options.Recursive = Command->Recursive;
    Options.Jobs = Command->Jobs;
    try {
        const TBatchResult Result = RunBatch(Options, {}, Err);
        WriteResult(Result, Command->Mode, Out);
        return Result.AnyFailed ? ExitInputFailed : ExitOk;
    } catch (const std::bad_alloc&) {
        std::fputs("harvix-extract: out of memory\n", Err);
        return ExitInputFailed;
    }
}

} // namespace harvix::cli
