// The request settings of a page download: the time-outs and the body limit. Production code
// never changes them; tests do through SourcesTestHooks.h.
#pragma once

#include <chrono>
#include <cstddef>

namespace harvix::sources {

struct TDownloadSettings {
    std::chrono::milliseconds ConnectTimeout{10000};
    // The longest wait for data on one read, not for the whole transfer.
    std::chrono::milliseconds ReadTimeout{60000};
    // A larger body is refused instead of exhausting memory.
    std::size_t MaxBodySize = std::size_t{512} * 1024 * 1024;
};

// The settings every download uses. Read when a fetch starts.
const TDownloadSettings& CurrentDownloadSettings();

} // namespace harvix::sources
