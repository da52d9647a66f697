// A whole page download without a window: fetch, then save under the name from the address.
// The download worker runs this; harvix-extract calls it directly.
#pragma once

#include "HttpFetch.h"

#include <string>

namespace harvix::sources {

struct TDownloadResult {
    // Fetched means fetched and saved.
    TFetchOutcome Outcome = TFetchOutcome::DownloadError;
    // Full path of the saved page; empty unless saved.
    std::string FileName;
    // On failure, the cause in its own words, for the details of a message: "HTTP 404 Not
    // Found", libcurl's "Failed to connect to 127.0.0.1 port 1 ...: Connection refused", or
    // the system's text for a file that cannot be written ("... : No space left on device").
    std::string Detail;
};

// An empty address does nothing (Fetched, no file). A page that was fetched but cannot be
// saved is a download error, and so is a failure while receiving (out of memory): nothing
// standard is thrown from here. A document is saved under its document extension
// (SavedPageName).
TDownloadResult DownloadPage(const std::string& Url,
                             const TDownloadSettings& Settings = CurrentDownloadSettings());

} // namespace harvix::sources
