// The extraction pipeline of harvix-extract: every input read, in order, into one result.
#pragma once

#include "AddressRules.h"
#include "BatchResult.h"

#include <cstdio>
#include <string>
#include <vector>

namespace harvix::cli {

struct TBatchOptions {
    bool Recursive = false;
    unsigned Jobs = 1;
    // Empty: the engine's built-in top-level rule.
    TTopLevelDomainTest IsTopLevelDomain;
};

// Reads Inputs (files, folders, URLs, "-") in the order given and walked. Each failure is
// written to Err as "harvix-extract: INPUT: TEXT (detail)"; Progress, when set, hears how far
// the run has come.
TBatchResult RunBatch(const std::vector<std::string>& Inputs, const TBatchOptions& Options,
                      const TProgressSink& Progress, std::FILE* Err);

} // namespace harvix::cli
