// Result codes the plugins give beyond the shared COM declarations.
#pragma once

#include "ComTypes.h"

namespace harvix::filters {

// The document would expand beyond what a filter is willing to decompress or deliver.
inline constexpr platform::HRESULT FILTER_E_TOO_BIG = platform::FILTER_E_TOO_BIG;
inline constexpr platform::HRESULT E_UNEXPECTED = platform::MakeResult(0x8000FFFF);

} // namespace harvix::filters
