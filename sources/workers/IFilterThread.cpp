#include "IFilterThread.h"

#include "ReadDocument.h"

#include <filesystem>
#include <system_error>

namespace harvix {

TIFilter::TIFilter(std::string FileName, TMemoryStream* Stream, TWindowHandle WindowHandle)
    : TWorkerThread(WindowHandle, WM_FILTER_ERROR), WindowHandle(std::move(WindowHandle)),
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
    bool Done = false;
    try {
        Done = Stream && ReadDocument(FileName, *Stream);
        if (Done)
            Stream->Seek(0);
    } catch (...) {
        Done = false;
    }
    if (!Done)
        PostWindowMessage(WindowHandle, WM_FILTER_ERROR);
}

} // namespace harvix
