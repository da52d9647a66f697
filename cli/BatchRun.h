// One batch run over all the inputs: reads them in order on one thread, scans their text on
// Jobs threads and merges in input order, so the result is the same for every number of jobs.
#pragma once

#include "BatchOptions.h"
#include "BatchResult.h"

#include <cstdio>

namespace harvix::cli {

// Every failure is written to Errors as "harvix-extract: INPUT: TEXT (detail)" in reading
// order. Progress may be empty.
TBatchResult RunBatch(const TBatchOptions& Options, const TProgressSink& Progress,
                      std::FILE* Errors);

} // namespace harvix::cli
