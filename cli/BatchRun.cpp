/*
 * Runs one batch: the reader walks the inputs on the calling thread and hands chunks to an ordered
 * pool of Jobs threads, whose results come back to TMerger one at a time in input order. The
 * merger opens and ends report rows, feeds each chunk's addresses to the tally and reports
 * progress at most every 100 ms. After Pool.Finish the last progress is reported and the tally
 * becomes the address rows. FilesFound is an atomic counter shared between the reader, which
 * raises it, and the merger, which reads it for progress.
 */
#include "BatchRun.h"

#include "AddressTally.h"
#include "BatchReader.h"
#include "OrderedPool.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace harvix::cli {

namespace {

// Skipped counts as neither ok nor a failure, so a skipped input never sets AnyFailed.
bool IsFailure(TInputStatus Status) {
    return Status != TInputStatus::Ok && Status != TInputStatus::Skipped;
}

// Applies the results to the rows and the tally, on one thread at a time, in input order.
class TMerger {
public:
    TMerger(TBatchResult& Result, const TProgressSink& Progress, std::FILE* Errors,
            const std::atomic<std::uint64_t>& FilesFound)
        : FResult(Result), FProgress(Progress), FErrors(Errors), FFilesFound(FilesFound) {}

    void Merge(TChunkResult& Chunk) {
        std::vector<TInputRow>& Rows = FResult.Inputs;
        // The row is pushed before the tally merges and before EndRow, so Rows[Chunk.Input] exists
        // for this chunk; rows are pushed in the order the chunks arrive.
        if (Chunk.OpensRow)
            Rows.push_back({std::move(Chunk.RowName)});
        FTally.Merge(Chunk, Rows);
        FProgressNow.BytesRead += Chunk.Bytes;
        if (Chunk.EndsRow)
            EndRow(Rows[Chunk.Input], Chunk);
        Report(false);
    }

    void Report(bool Always) {
        if (!FProgress)
            return;
        const auto Now = std::chrono::steady_clock::now();
        // Unless Always is set, a call within 100 ms of the last report is dropped, so a burst of
        // small chunks costs at most one progress call per 100 ms.
        if (!Always && Now - FLastReport < std::chrono::milliseconds(100))
            return;
        FLastReport = Now;
        FProgressNow.FilesFound = FFilesFound.load();
        FProgressNow.AddressesSoFar = FTally.Count();
        FProgress(FProgressNow);
    }

    TAddressTally& Tally() { return FTally; }

private:
    void EndRow(TInputRow& Row, const TChunkResult& Chunk) {
        ++FProgressNow.FilesDone;
        // The first non-Ok status of a row sticks: a later chunk never overwrites it.
        if (Chunk.Status != TInputStatus::Ok && Row.Status == TInputStatus::Ok)
            Row.Status = Chunk.Status;
        // Only statuses other than Ok and Skipped mark the batch failed, and a chunk with an empty
        // Message writes nothing to the error stream.
        if (IsFailure(Chunk.Status))
            FResult.AnyFailed = true;
        if (Chunk.Message.empty() || !FErrors)
            return;
        if (Chunk.Detail.empty())
            std::fprintf(FErrors, "harvix-extract: %s: %s\n", Row.Input.c_str(),
                         Chunk.Message.c_str());
        else
            std::fprintf(FErrors, "harvix-extract: %s: %s (%s)\n", Row.Input.c_str(),
                         Chunk.Message.c_str(), Chunk.Detail.c_str());
        std::fflush(FErrors);
    }

    TBatchResult& FResult;
    const TProgressSink& FProgress;
    std::FILE* FErrors;
    const std::atomic<std::uint64_t>& FFilesFound;
    TAddressTally FTally;
    TProgress FProgressNow;
    std::chrono::steady_clock::time_point FLastReport{};
};

} // namespace

TBatchResult RunBatch(const TBatchOptions& Options, const TProgressSink& Progress,
                      std::FILE* Errors) {
    TBatchResult Result;
    std::atomic<std::uint64_t> FilesFound{0};
    TMerger Merger(Result, Progress, Errors, FilesFound);
    // Zero jobs means the machine's thread count, at least 1 when hardware_concurrency reports 0.
    const unsigned Jobs =
        Options.Jobs > 0 ? Options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    {
        // A few chunks per thread: enough to keep every thread busy while one merges.
        TOrderedPool Pool(
            Jobs, 4 * Jobs + 4, [&](TChunkResult& Chunk) { Merger.Merge(Chunk); },
            Options.IsTopLevelDomain ? &Options.IsTopLevelDomain : nullptr);
        TBatchReader Reader(Options, Pool, FilesFound);
        Reader.ReadAll();
        Pool.Finish();
    }
    // Called after the reader and pool have gone out of scope, with Always set, so the final
    // counts are reported once more regardless of the 100 ms limit.
    Merger.Report(true);
    // The tally is emptied into the address rows, given the finished input rows.
    Result.Addresses = Merger.Tally().TakeRows(Result.Inputs);
    return Result;
}

} // namespace harvix::cli
