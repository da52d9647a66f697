/*
 * Runs a page fetch on a worker thread. Execute calls DownloadPage on Url and stores the saved
 * file's name. It turns each failure outcome into a message posted to WindowHandle, with the
 * fetch's detail as text, so the window learns of a failure without waiting for the completion
 * handler.
 */
#include "DownloadThread.h"

#include "DownloadPage.h"
#include "FileNameFromUrl.h"

namespace harvix::sources {

TDownloadThread::TDownloadThread(bool CreateSuspended, platform::TWindowHandle Window)
    : TWorkerThread(Window, platform::WM_DOWNLOAD_ERROR), WindowHandle(std::move(Window)) {
    if (!CreateSuspended)
        Resume();
}

std::string TDownloadThread::FileNameFromUrl(std::string_view Url) {
    return harvix::sources::FileNameFromUrl(Url);
}

void TDownloadThread::Execute() {
    // A stop that came before the start skips the fetch; a running fetch is never cut short.
    if (isInterruptionRequested())
        return;
    const TDownloadResult Result = DownloadPage(Url);
    // FileName is copied for every outcome, not only Fetched, so the completion handler sees
    // whatever name DownloadPage reported, even after a failure.
    FileName = Result.FileName;
    switch (Result.Outcome) {
    case TFetchOutcome::Fetched:
        break;
    case TFetchOutcome::TlsMissing:
        platform::PostWindowMessage(WindowHandle, platform::WM_SSL_MISSING,
                                    QString::fromStdString(Result.Detail));
        break;
    case TFetchOutcome::DownloadError:
        platform::PostWindowMessage(WindowHandle, platform::WM_DOWNLOAD_ERROR,
                                    QString::fromStdString(Result.Detail));
        break;
    }
}

} // namespace harvix::sources
