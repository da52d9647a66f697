// The download worker: fetches Url on a thread of its own, saves the page and leaves its path
// in FileName for the completion handler. Failures reach the window only as posted messages.
#pragma once

#include "WindowMessages.h"
#include "WorkerThread.h"

#include <string>
#include <string_view>

namespace harvix::sources {

class TDownloadThread final : public TWorkerThread {
public:
    // CreateSuspended false starts the fetch at once; the window always creates it suspended
    // so that it can set Url and the completion handler first.
    TDownloadThread(bool CreateSuspended, platform::TWindowHandle Window);

    // Target of WM_DOWNLOAD_ERROR and WM_SSL_MISSING.
    const platform::TWindowHandle WindowHandle;
    // Set before the start, read by the body only.
    std::string Url;
    // Full path of the saved page; empty until it has been saved. Written by the body, read
    // by the completion handler.
    std::string FileName;

    static std::string FileNameFromUrl(std::string_view Url);

protected:
    void Execute() override;
};

} // namespace harvix::sources
