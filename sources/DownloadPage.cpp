/*
 * Turns a fetch into a saved file. The fetch outcome and detail are copied first, and only a
 * fetched body is saved. An exception from naming or saving turns the result into a download error
 * that carries its message.
 */
#include "DownloadPage.h"

#include "DownloadFolder.h"
#include "FileNameFromUrl.h"

#include <exception>

namespace harvix {

TDownloadResult DownloadPage(const std::string& Url, const TDownloadSettings& Settings) {
    TDownloadResult Result;
    if (Url.empty()) {
        Result.Outcome = TFetchOutcome::Fetched;
        return Result;
    }
    TFetchResult Fetched = FetchUrl(Url, Settings);
    Result.Outcome = Fetched.Outcome;
    Result.Detail = std::move(Fetched.Detail);
    if (Fetched.Outcome != TFetchOutcome::Fetched)
        return Result;
    try {
        // When this throws, FileName stays empty.
        Result.FileName = SaveDownloadedPage(FileNameFromUrl(Url), Fetched.Body);
    } catch (const std::exception& Error) {
        Result.Outcome = TFetchOutcome::DownloadError;
        Result.Detail = Error.what();
    }
    return Result;
}

} // namespace harvix
