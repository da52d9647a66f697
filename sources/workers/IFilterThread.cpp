#include "IFilterThread.h"

#include "ReadDocument.h"

#include <filesystem>
#include <system_error>

namespace harvix::sources {

TIFilter::TIFilter(std::string FileName, TMemoryStream* Stream,
                   platform::TWindowHandle WindowHandle)
    : TWorkerThread(WindowHandle, platform::WM_FILTER_ERROR), WindowHandle(std::move(WindowHandle)),
      FileName(std::move(FileName)), Stream(Stream) {}

TIFilter::~TIFilter() {
    // The thread must be gone before the file is: wait here, not only in the base.
    wait();
    if (DeleteAfter) {
        std::error_code Error;
        if (std::filesystem::exists(FileName, Error))
            std::filesystem::remove(FileName, Error);
    }
}

void TIFilter::Execute() {
    const TDocumentRead Read =
        Stream ? ReadDocument(FileName, *Stream) : TDocumentRead{false, "no stream to read into"};
    if (!Read.Ok) {
        // The cause goes with the message, for the details of the window's box.
        platform::PostWindowMessage(WindowHandle, platform::WM_FILTER_ERROR,
                                    QString::fromStdString(Read.Detail));
        return;
    }
    // What rewinding throws is reported by the base, with its text, as the same message.
    Stream->Seek(0);
}

} // namespace harvix::sources
