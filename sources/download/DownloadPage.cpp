/*
 * Fetches an address and saves the body under a name derived from the address and content type.
 * Outcome and detail come from the fetch, and any std::exception from fetching or saving becomes a
 * DownloadError carrying its message.
 */
#include "DownloadPage.h"

#include "DownloadFolder.h"
#include "FileNameFromUrl.h"

#include <exception>

namespace harvix::sources {

namespace {

TDownloadResult DownloadError(std::string Detail) {
    TDownloadResult Result;
    Result.Outcome = TFetchOutcome::DownloadError;
    Result.Detail = std::move(Detail);
    return Result;
}

} // namespace

TDownloadResult DownloadPage(const std::string& Url, const TDownloadSettings& Settings) {
    TDownloadResult Result;
    // No request is made for an empty address.
    if (Url.empty()) {
        Result.Outcome = TFetchOutcome::Fetched;
        return Result;
    }
    TFetchResult Fetched;
    try {
        Fetched = FetchUrl(Url, Settings);
    } catch (const std::exception& Error) {
        // Out of memory while receiving, say: the fetch failed, the program goes on.
        return DownloadError(Error.what());
    }
    Result.Outcome = Fetched.Outcome;
    // The fetch's detail is kept even when the fetch succeeded.
    Result.Detail = std::move(Fetched.Detail);
    if (Fetched.Outcome != TFetchOutcome::Fetched)
        return Result;
    try {
        // When saving throws, the result is a DownloadError and FileName stays empty.
        Result.FileName = SaveDownloadedPage(SavedPageName(Url, Fetched.ContentType), Fetched.Body);
    } catch (const std::exception& Error) {
        return DownloadError(Error.what());
    }
    return Result;
}

} // namespace harvix::sources
