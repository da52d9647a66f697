/*
 * Merges each chunk's found addresses into a hash index, FSeen, whose values are positions in
 * FEntries. A new address has its lowered text stored in FArena and appends an entry, so FEntries
 * keeps first-occurrence order. TakeRows turns the entries into report rows and resets all three
 * members.
 */
#include "AddressTally.h"

namespace harvix::cli {

void TAddressTally::Merge(const TChunkResult& Chunk, std::vector<TInputRow>& Rows) {
    TInputRow& Row = Rows[Chunk.Input];
    const std::vector<TFoundAddress>& Found = Chunk.Found;
    // Most lookups miss the cache three times, at the slot, the entry and the kept address:
    // ask for each a few addresses before it is needed, the slots first.
    constexpr std::size_t Ahead = 16;
    for (std::size_t I = 0; I < std::min(Ahead, Found.size()); ++I)
        FSeen.Prefetch(Found[I].Hash);
    for (std::size_t I = 0; I < Found.size(); ++I) {
        if (I + Ahead < Found.size())
            FSeen.Prefetch(Found[I + Ahead].Hash);
        // The prefetches are staggered: slots 16 addresses ahead, entries 8 ahead, text 4 ahead.
        // At I = 0, for example, these are addresses 16, 8 and 4.
        if (I + Ahead / 2 < Found.size())
            if (const auto Kept = FSeen.FirstProbe(Found[I + Ahead / 2].Hash))
                __builtin_prefetch(&FEntries[*Kept]);
        if (I + Ahead / 4 < Found.size())
            if (const auto Kept = FSeen.FirstProbe(Found[I + Ahead / 4].Hash))
                __builtin_prefetch(FEntries[*Kept].Address.data());
        const TFoundAddress& Address = Found[I];
        // The candidate index is FEntries.size(), which is only valid because the push_back below
        // follows at once on insertion.
        const auto [Index, Inserted] = FSeen.FindOrInsert(
            Address.Hash, static_cast<std::uint32_t>(FEntries.size()),
            [&](std::uint32_t At) { return FEntries[At].Address == Address.Address; });
        if (Inserted) {
            FEntries.push_back(
                {FArena.StoreLowered(Address.Address), Address.Count, Chunk.Input, Chunk.Input});
            ++Row.Addresses;
            ++Row.NewAddresses;
            continue;
        }
        TEntry& Entry = FEntries[Index];
        Entry.Occurrences += Address.Count;
        // LastInput makes an address seen in several chunks of one input count once in
        // Row.Addresses; this relies on chunks arriving in input order.
        if (Entry.LastInput != Chunk.Input) {
            Entry.LastInput = Chunk.Input;
            ++Row.Addresses;
        }
    }
}

std::vector<TAddressRow> TAddressTally::TakeRows(const std::vector<TInputRow>& Inputs) {
    FSeen = engine::TIndexSet();
    std::vector<TAddressRow> Rows;
    Rows.reserve(FEntries.size());
    for (const TEntry& Entry : FEntries)
        Rows.push_back(
            {std::string(Entry.Address), Entry.Occurrences, Inputs[Entry.FirstInput].Input});
    FEntries = {};
    FArena = engine::TAddressArena();
    return Rows;
}

} // namespace harvix::cli
