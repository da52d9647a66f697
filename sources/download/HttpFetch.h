// One HTTP(S) GET of a page with its redirections, over libcurl. Blocking; safe to call from
// any thread, one fetch per call.
#pragma once

#include "DownloadSettings.h"

#include <string>

namespace harvix::sources {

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
    // Decoded: a gzip, deflate, brotli or zstd body arrives as the page itself.
    std::string Body;
    // The final reply's media type, lower case, without parameters ("application/pdf").
    std::string ContentType;
    // On failure, what the cause said: the status and reason ("HTTP 404 Not Found") or
    // libcurl's text ("Failed to connect to ... Connection refused"). Never holds the address.
    std::string Detail;
};

// Redirections in a row that are followed; one more is a failure.
inline constexpr int MaxRedirections = 14;

inline constexpr const char* DownloadAccept = "text/html, */*";
inline constexpr const char* DownloadUserAgent = "Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US)";

// A failure inside libcurl's callbacks (out of memory, say) ends the transfer through libcurl's
// abort path and is rethrown here once libcurl has returned.
TFetchResult FetchUrl(const std::string& Url,
                      const TDownloadSettings& Settings = CurrentDownloadSettings());

// True when the linked libcurl can speak TLS (and no test pretends otherwise).
bool TlsAvailable();

} // namespace harvix::sources
