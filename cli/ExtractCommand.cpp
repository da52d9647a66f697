/*
 * Runs harvix-extract end to end. It parses the arguments and answers help or version. Otherwise
 * it either merges shards or scans the inputs through RunBatch with a progress line, then writes
 * the formatted result and, if asked for, the report. The exit code is 2 for a usage error. It is
 * 1 when any input failed, memory ran out or an output could not be written, and 0 otherwise.
 */
#include "ExtractCommand.h"

#include "AtomicFile.h"
#include "BatchRun.h"
#include "CommandLine.h"
#include "ProgressLine.h"
#include "PublicSuffixTld.h"
#include "ResultWriters.h"
#include "ShardMerge.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace harvix::cli {

namespace {

// Standard output, or a file replaced whole; false after saying why on Err.
bool WriteOutput(const std::string& Path, const std::string& Bytes, std::FILE* Out,
                 std::FILE* Err) {
    // A write error shows up through fflush or the stream's error flag, so the fwrite count itself
    // is not checked.
    if (Path.empty() || Path == "-") {
        std::fwrite(Bytes.data(), 1, Bytes.size(), Out);
        if (std::fflush(Out) != 0 || std::ferror(Out)) {
            std::fprintf(Err, "harvix-extract: standard output: %s\n", std::strerror(errno));
            return false;
        }
        return true;
    }
    // A nonzero return is read as an errno value and printed through strerror.
    if (const int Error = base::WriteFileAtomically(Path, Bytes); Error != 0) {
        std::fprintf(Err, "harvix-extract: %s: %s\n", Path.c_str(), std::strerror(Error));
        return false;
    }
    return true;
}

std::optional<TBatchResult> Extract(const TCommandLine& Command, std::FILE* Err) {
    TBatchOptions Options;
    Options.Inputs = Command.Inputs;
    Options.Recursive = Command.Recursive;
    Options.Jobs = Command.Jobs;
    // The list is loaded only for this rule, and failing to load it stops the run before any input
    // is read.
    if (Command.TopLevel == TTopLevelRule::PublicSuffix) {
        std::string Error;
        Options.IsTopLevelDomain = LoadPublicSuffixTest(Error);
        if (!Options.IsTopLevelDomain) {
            std::fprintf(Err, "harvix-extract: --tld=public-suffix: %s\n", Error.c_str());
            return std::nullopt;
        }
    }
    TProgressLine Progress(Err);
    TProgressSink Sink;
    // Without a terminal the sink stays empty.
    if (Progress.Active())
        Sink = [&Progress](const TProgress& Now) { Progress.Show(Now); };
    // Failure lines go through the progress line's stream, so they never land in the middle of a
    // redraw.
    TBatchResult Result = RunBatch(Options, Sink, Progress.Messages());
    // The line is erased before FormatResult output reaches Out, which may be the same terminal.
    Progress.Finish();
    return Result;
}

} // namespace

int RunExtract(const std::vector<std::string>& Args, std::FILE* Out, std::FILE* Err) {
    std::string Error;
    const std::optional<TCommandLine> Command = ParseCommandLine(Args, Error);
    if (!Command) {
        std::fprintf(Err, "harvix-extract: %s\n%s", Error.c_str(), UsageText);
        return ExitUsage;
    }
    // Help is checked before Version, so giving both prints only the help.
    if (Command->Help) {
        std::fputs(HelpText().c_str(), Out);
        return ExitOk;
    }
    if (Command->Version) {
        std::fprintf(Out, "%s\n", VersionText);
        return ExitOk;
    }

    // A merge with a damaged shard writes nothing: its result would be wrong.
    std::optional<TBatchResult> Result;
    try {
        Result = Command->Merge ? MergeShards(Command->Inputs, Err) : Extract(*Command, Err);
    } catch (const std::bad_alloc&) {
        std::fputs("harvix-extract: out of memory\n", Err);
        return ExitInputFailed;
    }
    if (!Result)
        return ExitInputFailed;

    bool Written =
        WriteOutput(Command->OutputFile, FormatResult(*Result, Command->Format), Out, Err);
    if (!Command->ReportFile.empty())
        Written = WriteOutput(Command->ReportFile, FormatReport(*Result), Out, Err) && Written;
    // Failed inputs give exit code 1 even though their result was written.
    return Result->AnyFailed || !Written ? ExitInputFailed : ExitOk;
}

} // namespace harvix::cli
