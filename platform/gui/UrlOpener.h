// Stands in for ShellExecuteA "open" on an http:// or mailto: address: hands the address to the
// desktop's handler. The outcome is not reported; tests record the addresses instead
// (PlatformTestHooks.h).
#pragma once

#include <QString>

namespace harvix::platform {

void OpenUrl(const QString& Url);

} // namespace harvix::platform
