/*
 * Worker threads take queued chunks, scan them with a scanner of their own and pass the results to
 * Complete. Complete files each result under its sequence number in FDone. Whichever thread finds
 * the next number in line merges it and every later one already waiting, outside the lock.
 * FPending counts submitted but unmerged work and caps it at FMaxPending, so submitters block in
 * WaitForRoom. An exception from a merge is kept; later results are then dropped unmerged, and the
 * exception is rethrown to the next submitter or to Finish.
 */
#include "OrderedPool.h"

#include "ChunkScan.h"
#include "Messages.h"

namespace harvix::cli {

// Zero threads or zero pending is raised to 1, so there is always a worker and a submitter can
// always make progress.
TOrderedPool::TOrderedPool(unsigned Threads, std::size_t MaxPending, TMerge Merge,
                           const engine::TTopLevelDomainTest* IsTopLevel)
    : FMerge(std::move(Merge)), FIsTopLevel(IsTopLevel),
      FMaxPending(std::max<std::size_t>(MaxPending, 1)) {
    for (unsigned I = 0; I < std::max(Threads, 1u); ++I)
        FThreads.emplace_back([this] { Work(); });
}

// Workers leave only once the queue is empty, so chunks queued before destruction are still
// scanned.
TOrderedPool::~TOrderedPool() {
    {
        std::lock_guard Lock(FMutex);
        FStopping = true;
    }
    FWorkReady.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

void TOrderedPool::WaitForRoom(std::unique_lock<std::mutex>& Lock) {
    // A merge error also wakes the waiter, so it rethrows instead of adding more work.
    FRoom.wait(Lock, [&] { return FPending < FMaxPending || FMergeError; });
    if (FMergeError)
        std::rethrow_exception(FMergeError);
}

void TOrderedPool::SubmitScan(TChunkBuffer Text, std::size_t Size, TChunkResult Result) {
    std::unique_lock Lock(FMutex);
    WaitForRoom(Lock);
    ++FPending;
    FQueue.push_back({FNextSequence++, std::move(Text), Size, std::move(Result)});
    Lock.unlock();
    FWorkReady.notify_one();
}

// It takes a sequence number like a scan, so the ready result is merged in its place among the
// scanned chunks. The caller may end up running merges itself.
void TOrderedPool::SubmitReady(TChunkResult Result) {
    std::unique_lock Lock(FMutex);
    WaitForRoom(Lock);
    ++FPending;
    const std::uint64_t Sequence = FNextSequence++;
    Lock.unlock();
    Complete(Sequence, std::move(Result));
}

TChunkBuffer TOrderedPool::TakeBuffer() {
    std::lock_guard Lock(FMutex);
    if (FFreeBuffers.empty())
        return {};
    TChunkBuffer Buffer = std::move(FFreeBuffers.back());
    FFreeBuffers.pop_back();
    return Buffer;
}

void TOrderedPool::Work() {
    TChunkScanner Scanner(FIsTopLevel);
    for (;;) {
        TTask Task;
        {
            std::unique_lock Lock(FMutex);
            FWorkReady.wait(Lock, [&] { return FStopping || !FQueue.empty(); });
            // The queue is empty only once FStopping is set here, since the wait needs one or the
            // other.
            if (FQueue.empty())
                return;
            Task = std::move(FQueue.front());
            FQueue.pop_front();
        }
        try {
            Scanner.ScanLines(std::string_view(Task.Text.Data(), Task.Size), Task.Result);
        } catch (const std::bad_alloc&) {
            Task.Result.Found.clear();
            Task.Result.EndsRow = true;
            Task.Result.Status = TInputStatus::Failed;
            Task.Result.Message = MsgOpenError;
            Task.Result.Detail = "out of memory";
        }
        {
            std::lock_guard Lock(FMutex);
            // At most FMaxPending plus the thread count buffers are kept; any extra one is freed
            // with the task.
            if (FFreeBuffers.size() < FMaxPending + FThreads.size())
                FFreeBuffers.push_back(std::move(Task.Text));
        }
        Complete(Task.Sequence, std::move(Task.Result));
    }
}

void TOrderedPool::Complete(std::uint64_t Sequence, TChunkResult Result) {
    std::unique_lock Lock(FMutex);
    FDone.emplace(Sequence, std::move(Result));
    // One merger at a time; the others leave their result waiting for it.
    if (FMerging)
        return;
    // Suppose result 0 is being merged when 1 and 2 arrive. Their threads return at once, and the
    // merger picks them up after relocking, in order.
    FMerging = true;
    while (!FDone.empty() && FDone.begin()->first == FNextMerge) {
        TChunkResult Next = std::move(FDone.begin()->second);
        FDone.erase(FDone.begin());
        ++FNextMerge;
        // Work and submissions go on during a merge; FMerging alone keeps merges on one thread and
        // in sequence.
        Lock.unlock();
        try {
            // After an error, results are skipped but still counted down, so Finish and waiting
            // submitters do not hang.
            if (!FMergeError)
                FMerge(Next);
        } catch (...) {
            std::lock_guard Relock(FMutex);
            FMergeError = std::current_exception();
        }
        Next = TChunkResult{}; // free its memory outside the lock
        Lock.lock();
        --FPending;
        FRoom.notify_all();
    }
    FMerging = false;
}

void TOrderedPool::Finish() {
    std::unique_lock Lock(FMutex);
    FRoom.wait(Lock, [&] { return FPending == 0 || FMergeError; });
    if (FMergeError)
        std::rethrow_exception(FMergeError);
}

} // namespace harvix::cli
