// Every way a test reaches into the platform layer, in one place. Production code never calls
// these; each takes an empty function (or path) to restore the real facility. No Qt header is
// needed here, so the tests of the Qt-free libraries include it too.
#pragma once

#include <functional>
#include <string>

class QString;

namespace harvix::platform {

struct TMessageBoxRecord;

// Receives every message box instead of the user.
using TMessageBoxInterceptor = std::function<void(const TMessageBoxRecord&)>;
void SetMessageBoxInterceptor(TMessageBoxInterceptor Interceptor);

// For a second process started by a test, which nobody can answer: when this environment
// variable names a file, each box is appended to it as "caption|icon|text" instead of shown,
// followed by "|detail" when it has details (line breaks in them become spaces).
inline constexpr const char* MessageLogVariable = "HARVIX_TEST_MESSAGE_LOG";

// Receives every address instead of the desktop.
using TUrlOpenerInterceptor = std::function<void(const QString&)>;
void SetUrlOpenerInterceptor(TUrlOpenerInterceptor Interceptor);

// Replaces both calls of the beep switch: Get answers SystemBeep, Set receives SetSystemBeep.
struct TBeepSwitchSeam {
    std::function<bool()> Get;
    std::function<void(bool)> Set;
};
void SetBeepSwitchSeam(TBeepSwitchSeam Seam);

// Points the system folder (registry/ and filters/) at a folder of the test's own.
void SetSystemFolder(std::string Folder);

} // namespace harvix::platform
