// Room for one chunk of text that is never filled with zeros first: chunks are many and large,
// and every byte of them is overwritten by a read anyway.
#pragma once

#include <cstring>
#include <memory>

namespace harvix::cli {

class TChunkBuffer {
public:
    char* Data() { return FData.get(); }
    const char* Data() const { return FData.get(); }
    std::size_t Capacity() const { return FCapacity; }

    // At least Capacity bytes, the first Keep of them kept.
    void Reserve(std::size_t Capacity, std::size_t Keep) {
        if (Capacity <= FCapacity)
            return;
        std::unique_ptr<char[]> Larger(new char[Capacity]);
        if (Keep > 0)
            std::memcpy(Larger.get(), FData.get(), Keep);
        FData = std::move(Larger);
        FCapacity = Capacity;
    }

private:
    std::unique_ptr<char[]> FData;
    std::size_t FCapacity = 0;
};

} // namespace harvix::cli
