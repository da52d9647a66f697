// Scans chunks on several threads and merges the results strictly in the order the chunks were
// handed in, whatever order the threads finish in: the thread that completes the next result
// in line merges it and every later one already waiting.
#pragma once

#include "AddressRules.h"
#include "ChunkBuffer.h"
#include "ChunkResult.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harvix::cli {

class TOrderedPool {
public:
    using TMerge = std::function<void(TChunkResult&)>;

    // Merge runs on one thread at a time, in submission order.
    TOrderedPool(unsigned Threads, std::size_t MaxPending, TMerge Merge,
                 const engine::TTopLevelDomainTest* IsTopLevel);
    TOrderedPool(const TOrderedPool&) = delete;
    TOrderedPool& operator=(const TOrderedPool&) = delete;
    ~TOrderedPool();

    // Queues the first Size bytes of Text (whole lines) for scanning into Result; blocks while
    // MaxPending pieces of work are not merged yet.
    void SubmitScan(TChunkBuffer Text, std::size_t Size, TChunkResult Result);
    // A result that needs no scanning (a row event, a long line scanned as it came).
    void SubmitReady(TChunkResult Result);
    // A buffer of a scanned chunk to reuse (its bytes are stale), or an empty one.
    TChunkBuffer TakeBuffer();
    // Waits until everything submitted is merged; rethrows what a merge threw.
    void Finish();

private:
    struct TTask {
        std::uint64_t Sequence = 0;
        TChunkBuffer Text;
        std::size_t Size = 0;
        TChunkResult Result;
    };

    void Work();
    void Complete(std::uint64_t Sequence, TChunkResult Result);
    void WaitForRoom(std::unique_lock<std::mutex>& Lock);

    TMerge FMerge;
    const engine::TTopLevelDomainTest* FIsTopLevel;
    std::size_t FMaxPending;
    std::mutex FMutex;
    std::condition_variable FWorkReady;
    std::condition_variable FRoom;
    std::deque<TTask> FQueue;
    std::map<std::uint64_t, TChunkResult> FDone;
    std::vector<TChunkBuffer> FFreeBuffers;
    std::uint64_t FNextSequence = 0;
    std::uint64_t FNextMerge = 0;
    std::size_t FPending = 0;
    bool FMerging = false;
    bool FStopping = false;
    std::exception_ptr FMergeError;
    std::vector<std::thread> FThreads;
};

} // namespace harvix::cli
