// The bounded queue between a filter's extracting thread and the reader's GetChunk calls: the
// extractor waits while the reader has not taken the chunks before, so memory holds a few
// chunks whatever the size of the document.
#pragma once

#include "ComTypes.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace harvix::filters {

class ChunkHandOff {
public:
    explicit ChunkHandOff(std::size_t Capacity) : Capacity(Capacity) {}

    // Extractor side. Waits for room; false once the reader has abandoned the document.
    bool Put(std::u16string&& Chunk);
    // No more chunks; Result is what the reader gets after the last one.
    void Finish(platform::HRESULT Result);

    // Reader side. Waits for a chunk or the end: true with a chunk, false at the end with
    // the extractor's result in End.
    bool Take(std::u16string& Chunk, platform::HRESULT& End);
    // Waits until a chunk is ready or the extractor has ended; true when a chunk is ready.
    bool WaitForFirst(platform::HRESULT& End);
    // The reader wants no more: a waiting extractor wakes and stops.
    void Abandon();

private:
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::u16string> Ready;
    const std::size_t Capacity;
    bool Finished = false;
    bool Abandoned = false;
    platform::HRESULT Result = platform::S_OK;
};

} // namespace harvix::filters
