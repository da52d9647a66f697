// The document reader's worker: reads one document on its own thread into a stream the
// window owns, then lets the window's completion handler take the text.
#pragma once

#include "MemoryStream.h"
#include "WindowMessages.h"
#include "WorkerThread.h"

#include <string>

namespace harvix::sources {

class TIFilter final : public TWorkerThread {
    Q_OBJECT
public:
    // Made suspended: Resume() starts it. DeleteAfter starts false.
    TIFilter(std::string FileName, TMemoryStream* Stream, platform::TWindowHandle WindowHandle);
    // Deletes the document when DeleteAfter is set and the file still exists.
    ~TIFilter() override;

    platform::TWindowHandle WindowHandle;
    std::string FileName;
    TMemoryStream* Stream; // not owned
    bool DeleteAfter = false;

protected:
    // Reads the document; rewinds Stream on success, posts WM_FILTER_ERROR with the cause on
    // failure.
    void Execute() override;
};

} // namespace harvix::sources
