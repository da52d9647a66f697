// The request settings of a page download that tests may change: the time-outs, the body
// limit and whether TLS is available. Production code never changes them.
#pragma once

#include <chrono>
#include <cstddef>

namespace harvix {

struct TDownloadSettings {
    std::chrono::milliseconds ConnectTimeout{10000};
    // The longest wait for data on one read, not for the whole transfer.
    std::chrono::milliseconds ReadTimeout{60000};
    // A larger body is refused instead of exhausting memory.
    std::size_t MaxBodySize = std::size_t{512} * 1024 * 1024;
    // Stands in for a libcurl built without TLS.
    bool SimulateNoTls = false;
};

// The settings every download uses. Read when a fetch starts.
const TDownloadSettings& CurrentDownloadSettings();

// Test seam: replaces the settings until the next call. Call only while no download runs.
void SetDownloadSettingsForTesting(const TDownloadSettings& Settings);

} // namespace harvix
