// The distinct addresses of a run in first-occurrence order, with their counts and the
// report rows' counts: chunk results are merged into it one at a time, in input order.
#pragma once

#include "AddressArena.h"
#include "BatchResult.h"
#include "ChunkResult.h"
#include "IndexSet.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace harvix::cli {

class TAddressTally {
public:
    // Rows[Chunk.Input] must exist.
    void Merge(const TChunkResult& Chunk, std::vector<TInputRow>& Rows);
    std::size_t Count() const { return FEntries.size(); }
    // The result's rows, emptying the tally as it goes.
    std::vector<TAddressRow> TakeRows(const std::vector<TInputRow>& Inputs);

private:
    struct TEntry {
        std::string_view Address;
        std::uint64_t Occurrences = 0;
        std::uint32_t FirstInput = 0;
        std::uint32_t LastInput = 0; // the last input counted among its addresses
    };

    engine::TIndexSet FSeen;
    std::vector<TEntry> FEntries;
    engine::TAddressArena FArena;
};

} // namespace harvix::cli
