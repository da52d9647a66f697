// --merge: json results of earlier runs (shards) joined into the result of one run over all
// their inputs in the order given.
#pragma once

#include "BatchResult.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace harvix::cli {

// Occurrences are summed and the first shard that has an address keeps its first_seen_in.
// Nothing when a shard cannot be read or holds a line that is not a result row; the shard
// and line are then named on Err.
std::optional<TBatchResult> MergeShards(const std::vector<std::string>& Shards, std::FILE* Err);

} // namespace harvix::cli
