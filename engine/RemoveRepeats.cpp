#include "RemoveRepeats.h"

#include "IndexSet.h"

#include <absl/hash/hash.h>
#include <cstdint>

namespace harvix::engine {

// absl's tables in this version offer no prefetch, and with many repeats nearly every step
// waits on memory twice: once for the table slot and once for the kept address it points to.
// Looking a few entries ahead lets both loads arrive before they are needed.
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

    TIndexSet Filter;
    std::int32_t Left = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint64_t Hash = Ring[I % Ahead];
        if (I + Ahead < N) {
            const std::uint64_t Next = HashOf(I + Ahead);
            Ring[I % Ahead] = Next;
            Filter.Prefetch(Next);
        }
        if (I + Ahead / 2 < N) {
            if (const auto Kept = Filter.FirstProbe(Ring[(I + Ahead / 2) % Ahead]))
                __builtin_prefetch(Entries[*Kept].Address.data());
        }
        if (Entries[I].Address.empty())
            continue;
        const std::string_view Address = Entries[I].Address;
        const auto Index = static_cast<std::uint32_t>(I);
        if (Filter
                .FindOrInsert(Hash, Index,
                              [&](std::uint32_t K) { return Entries[K].Address == Address; })
                .second)
            ++Left;
        else
            Entries[I].Address = {};
    }
    return Left;
}

} // namespace harvix::engine
