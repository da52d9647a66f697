// Loading text off the window's thread: a plain file read and decoded as the source view shows
// it, or a document's raw text decoded the same way.
#pragma once

#include "BackgroundTask.h"

#include <memory>
#include <string>

namespace harvix::sources {

struct TLoadedText {
    std::string Text; // UTF-8 with LF line breaks, as the view shows it
    bool Loaded = false;
    std::string Error; // why it could not be loaded, for the error box's details
};

struct TTextLoad {
    std::shared_ptr<TBackgroundTask> Task;
    std::shared_ptr<TLoadedText> Result; // read once the task's Done event has arrived
};

// Reads and decodes a plain file (LoadPlainFile); Loaded stays false when it cannot be read.
TTextLoad StartPlainFileLoad(platform::TWindowHandle Target, std::string Path);

// Decodes text a document filter delivered (DecodeViewText); always Loaded.
TTextLoad StartTextDecode(platform::TWindowHandle Target, std::string Raw);

} // namespace harvix::sources
