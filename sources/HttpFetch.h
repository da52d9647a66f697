// One HTTP(S) GET of a page with its redirections, over libcurl. Blocking; safe to call from
// any thread, one fetch per call.
#pragma once

#include "DownloadSettings.h"

#include <string>

namespace harvix {

enum class TFetchOutcome {
    Fetched,
    // The fetch failed: unreachable host, time-out, early close, TLS handshake, an error
    // status, too many redirections, a body over the limit.
    DownloadError,
    // An https:// address had to be fetched and no TLS is available.
    TlsMissing,
};

struct TFetchResult {
    TFetchOutcome Outcome = TFetchOutcome::DownloadError;
    std::string Body;
    // What went wrong, for diagnostics only.
    std::string Detail;
};

// Redirections in a row that are followed; one more is a failure.
inline constexpr int MaxRedirections = 14;

inline constexpr const char* DownloadAccept = "text/html, */*";
inline constexpr const char* DownloadUserAgent = "Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US)";

TFetchResult FetchUrl(const std::string& Url,
                      const TDownloadSettings& Settings = CurrentDownloadSettings());

// True when the linked libcurl can speak TLS (and no test pretends otherwise).
bool TlsAvailable(const TDownloadSettings& Settings = CurrentDownloadSettings());

} // namespace harvix
