// Blanks every address after its first occurrence, in linear time.
#pragma once

#include "Harvix.h"

#include <vector>

namespace harvix::engine {

// The entries left and their order are those of comparing every entry with every other;
// returns the number of entries left non-empty.
std::int32_t BlankRepeatedAddresses(std::vector<TEmailEntry>& Entries);

} // namespace harvix::engine
