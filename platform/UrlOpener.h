// Stands in for ShellExecuteA "open" on an http:// or mailto: address: hands the address to the
// desktop's handler. The outcome is not reported; tests record the addresses instead.
#pragma once

#include <QString>
#include <functional>

namespace harvix {

void OpenUrl(const QString& Url);

// Receives every address instead of the desktop; an empty function restores the desktop.
using TUrlOpenerInterceptor = std::function<void(const QString&)>;
void SetUrlOpenerInterceptor(TUrlOpenerInterceptor Interceptor);

} // namespace harvix
