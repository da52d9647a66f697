// A hash set of entry indexes: the caller keeps the entries and says when two are equal; the
// set keeps each entry's hash beside its index, so most probes never touch the entries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace harvix::engine {

class TIndexSet {
public:
    TIndexSet() { Resize(1024); }

    // The index stored for an entry equal to the one with this hash (EqualsAt(Index) says
    // which), or NewIndex, stored, with true.
    template <class TEquals>
    std::pair<std::uint32_t, bool> FindOrInsert(std::uint64_t Hash, std::uint32_t NewIndex,
                                                TEquals&& EqualsAt) {
        for (std::size_t Pos = Hash & FMask;; Pos = (Pos + 1) & FMask) {
            TSlot& Slot = FSlots[Pos];
            if (Slot.Index1 == 0) {
                Slot = {Hash, NewIndex + 1};
                if (++FUsed * 2 > FSlots.size())
                    Resize(FSlots.size() * 2);
                return {NewIndex, true};
            }
            if (Slot.Hash == Hash && EqualsAt(Slot.Index1 - 1))
                return {Slot.Index1 - 1, false};
        }
    }

    void Prefetch(std::uint64_t Hash) const { __builtin_prefetch(&FSlots[Hash & FMask]); }
    // The index in the first slot a lookup of Hash probes, if any: what to prefetch next
    // once that slot has arrived.
    std::optional<std::uint32_t> FirstProbe(std::uint64_t Hash) const {
        const TSlot& Slot = FSlots[Hash & FMask];
        if (Slot.Index1 == 0)
            return std::nullopt;
        return Slot.Index1 - 1;
    }

    // Empties the set, keeping its size when it is small enough to clear cheaply.
    void Clear() {
        if (FSlots.size() > (1u << 20))
            FSlots = std::vector<TSlot>(1024);
        else
            std::fill(FSlots.begin(), FSlots.end(), TSlot{});
        FMask = FSlots.size() - 1;
        FUsed = 0;
    }

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        std::uint32_t Index1 = 0; // index + 1; 0 marks an empty slot
    };

    void Resize(std::size_t Size) {
        std::vector<TSlot> Old = std::move(FSlots);
        FSlots.assign(Size, TSlot{});
        FMask = Size - 1;
        for (const TSlot& Slot : Old) {
            if (Slot.Index1 == 0)
                continue;
            std::size_t Pos = Slot.Hash & FMask;
            while (FSlots[Pos].Index1 != 0)
                Pos = (Pos + 1) & FMask;
            FSlots[Pos] = Slot;
        }
    }

    std::vector<TSlot> FSlots;
    std::size_t FMask = 0;
    std::size_t FUsed = 0;
};

} // namespace harvix::engine
