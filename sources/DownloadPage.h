// A whole page download without a window: fetch, then save under the name from the address.
// The download worker runs this; harvix-extract calls it directly.
#pragma once

#include "HttpFetch.h"

#include <string>

namespace harvix {

struct TDownloadResult {
    // Fetched means fetched and saved.
    TFetchOutcome Outcome = TFetchOutcome::DownloadError;
    // Full path of the saved page; empty unless saved.
    std::string FileName;
    std::string Detail;
};

// An empty address does nothing (Fetched, no file). A page that was fetched but cannot be
// saved is a download error.
TDownloadResult DownloadPage(const std::string& Url,
                             const TDownloadSettings& Settings = CurrentDownloadSettings());

} // namespace harvix
