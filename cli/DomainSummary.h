// Who a result concerns: its addresses counted by domain.
#pragma once

#include "BatchResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace harvix::cli {

struct TDomainRow {
    std::string Domain;
    std::uint64_t Addresses = 0;   // distinct addresses at this domain
    std::uint64_t Occurrences = 0; // how often they were found, all together
};

// One row per domain part, most addresses first, ties by domain in byte order.
std::vector<TDomainRow> SummarizeDomains(const std::vector<TAddressRow>& Addresses);

} // namespace harvix::cli
