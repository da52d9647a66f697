#include "RemoveRepeats.h"

#include <absl/hash/hash.h>
#include <cstdint>

namespace harvix {

namespace {

// An open-addressing set of entry indexes keyed by their address. absl's tables in this
// version offer no prefetch, and with many repeats nearly every step waits on memory twice:
// once for the table slot and once for the kept address it points to. Looking a few entries
// ahead lets both loads arrive before they are needed.
class TRepeatFilter {
public:
    explicit TRepeatFilter(std::vector<TEmailEntry>& Entries) : FEntries(Entries) { Resize(1024); }

    // True when the address of entry Index was not seen before; it is then remembered.
    bool Keep(std::size_t Index, std::uint64_t Hash) {
        const std::string_view Address = FEntries[Index].Address;
        for (std::size_t Pos = Hash & FMask;; Pos = (Pos + 1) & FMask) {
            TSlot& Slot = FSlots[Pos];
            if (Slot.Index1 == 0) {
                Slot = {Hash, Index + 1};
                if (++FUsed * 2 > FSlots.size())
                    Resize(FSlots.size() * 2);
                return true;
            }
            if (Slot.Hash == Hash && FEntries[Slot.Index1 - 1].Address == Address)
                return false;
        }
    }

    void PrefetchSlot(std::uint64_t Hash) const { __builtin_prefetch(&FSlots[Hash & FMask]); }
    void PrefetchKept(std::uint64_t Hash) const {
        const TSlot& Slot = FSlots[Hash & FMask];
        if (Slot.Index1 != 0)
            __builtin_prefetch(FEntries[Slot.Index1 - 1].Address.data());
    }

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        std::size_t Index1 = 0; // entry index + 1; 0 marks an empty slot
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

    std::vector<TEmailEntry>& FEntries;
    std::vector<TSlot> FSlots;
    std::size_t FMask = 0;
    std::size_t FUsed = 0;
};

} // namespace

std::int32_t BlankRepeatedAddresses(std::vector<TEmailEntry>& Entries) {
    constexpr std::size_t Ahead = 16;
    const std::size_t N = Entries.size();
    const auto HashOf = [&](std::size_t I) {
        return absl::Hash<std::string_view>{}(Entries[I].Address);
    };
    // Hashes of the entries in the look-ahead window, in a ring.
    std::uint64_t Ring[Ahead];
    for (std::size_t I = 0; I < Ahead && I < N; ++I)
        Ring[I] = HashOf(I);

    TRepeatFilter Filter(Entries);
    std::int32_t Left = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint64_t Hash = Ring[I % Ahead];
        if (I + Ahead < N) {
            const std::uint64_t Next = HashOf(I + Ahead);
            Ring[I % Ahead] = Next;
            Filter.PrefetchSlot(Next);
        }
        if (I + Ahead / 2 < N)
            Filter.PrefetchKept(Ring[(I + Ahead / 2) % Ahead]);
        if (Entries[I].Address.empty())
            continue;
        if (Filter.Keep(I, Hash))
            ++Left;
        else
            Entries[I].Address = {};
    }
    return Left;
}

} // namespace harvix
