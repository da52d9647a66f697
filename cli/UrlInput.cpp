/*
 * Recognises http and https arguments, and reads a web page as an input by downloading it to a
 * file, reading that file and then removing it.
 */
#include "UrlInput.h"

#include "DownloadPage.h"
#include "Messages.h"

#include <cstdio>
#include <strings.h>

namespace harvix::cli {

bool IsUrlInput(const std::string& Input) {
    return strncasecmp(Input.c_str(), "http://", 7) == 0 ||
           strncasecmp(Input.c_str(), "https://", 8) == 0;
}

TInputResult ReadUrl(const std::string& Url, TInputText& Text) {
    const TDownloadResult Download = DownloadPage(Url);
    // A missing TLS library and a failed download each end the read with their own message and the
    // download's detail.
    switch (Download.Outcome) {
    case TFetchOutcome::TlsMissing:
        return {false, MsgSslMissing, Download.Detail};
    case TFetchOutcome::DownloadError:
        return {false, MsgWebpageError, Download.Detail};
    case TFetchOutcome::Fetched:
        break;
    }
    const TInputResult Result = ReadInput(Download.FileName, Text);
    // The text no longer needs the file (a mapping outlives the name).
    std::remove(Download.FileName.c_str());
    return Result;
}

} // namespace harvix::cli
