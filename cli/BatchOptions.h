// What one batch run reads and how.
#pragma once

#include "AddressRules.h"
#include "ArchiveWalk.h"

#include <cstddef>
#include <string>
#include <vector>

namespace harvix::cli {

struct TBatchOptions {
    // Files, folders, URLs or "-" for standard input, in the order they are read.
    std::vector<std::string> Inputs;
    // Folders are read whole; without it a folder is an error.
    bool Recursive = false;
    // Scanning threads; 0 takes the machine's cores. The result is the same for every number.
    unsigned Jobs = 0;
    // Text is scanned in chunks of about this size, cut at line breaks.
    std::size_t ChunkSize = 256 << 10;
    sources::TArchiveLimits ArchiveLimits;
    // Empty: the engine's built-in top-level rule. Called from several threads at once.
    engine::TTopLevelDomainTest IsTopLevelDomain;
};

} // namespace harvix::cli
