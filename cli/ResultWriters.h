// A batch result as the bytes each output format writes.
#pragma once

#include "BatchResult.h"
#include "CommandLine.h"

#include <string>

namespace harvix::cli {

// list and outlook end with one line break unless there is no address, count always does;
// csv and domains start with their header; json has one line per address.
std::string FormatResult(const TBatchResult& Result, TOutputFormat Format);

// input,status,addresses,new_addresses: one row per input in reading order.
std::string FormatReport(const TBatchResult& Result);

const char* StatusName(TInputStatus Status);

} // namespace harvix::cli
