/*
 * All state sits behind one mutex with one condition variable. Every change wakes all waiters, and
 * each waiter rechecks its own condition.
 */
#include "ChunkHandOff.h"

namespace harvix::filters {

bool ChunkHandOff::Put(std::u16string&& Chunk) {
    std::unique_lock<std::mutex> Held(Lock);
    Changed.wait(Held, [&] { return Abandoned || Ready.size() < Capacity; });
    if (Abandoned)
        return false;
    Ready.push_back(std::move(Chunk));
    Changed.notify_all();
    return true;
}

void ChunkHandOff::Finish(platform::HRESULT End) {
    std::lock_guard<std::mutex> Held(Lock);
    Finished = true;
    Result = End;
    Changed.notify_all();
}

bool ChunkHandOff::Take(std::u16string& Chunk, platform::HRESULT& End) {
    std::unique_lock<std::mutex> Held(Lock);
    Changed.wait(Held, [&] { return Finished || !Ready.empty(); });
    // Chunks put before Finish are still handed out first; only an empty queue reports the end.
    if (Ready.empty()) {
        End = Result;
        return false;
    }
    Chunk = std::move(Ready.front());
    Ready.pop_front();
    Changed.notify_all();
    return true;
}

bool ChunkHandOff::WaitForFirst(platform::HRESULT& End) {
    std::unique_lock<std::mutex> Held(Lock);
    Changed.wait(Held, [&] { return Finished || !Ready.empty(); });
    End = Result;
    return !Ready.empty();
}

void ChunkHandOff::Abandon() {
    std::lock_guard<std::mutex> Held(Lock);
    Abandoned = true;
    // Dropping the queued chunks frees their memory at once, and Put returns false from then on.
    Ready.clear();
    Changed.notify_all();
}

} // namespace harvix::filters
