// What one piece of work hands to the merge: the distinct addresses of a chunk of text in
// first-occurrence order with their counts, or an event of an input's report row.
#pragma once

#include "AddressArena.h"
#include "BatchResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harvix::cli {

struct TFoundAddress {
    std::string_view Address; // lower-cased, held by the result's arena
    std::uint64_t Hash = 0;
    std::uint64_t Count = 0;
};

struct TChunkResult {
    std::uint32_t Input = 0; // the report row the chunk belongs to
    std::vector<TFoundAddress> Found;
    engine::TAddressArena Arena;
    std::uint64_t Bytes = 0;

    // Row events, applied in order after the addresses.
    bool OpensRow = false;
    std::string RowName;
    bool EndsRow = false;
    TInputStatus Status = TInputStatus::Ok;
    // For a failure: the interface text and the cause's detail, written to the error stream.
    std::string Message;
    std::string Detail;
};

} // namespace harvix::cli
