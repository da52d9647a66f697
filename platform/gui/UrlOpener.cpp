/*
 * Hands an address to the desktop's handler through QDesktopServices, unless a test interceptor is
 * set; then only the interceptor receives it.
 */
#include "UrlOpener.h"

#include "PlatformTestHooks.h"

#include <QDesktopServices>
#include <QUrl>

namespace harvix::platform {

namespace {
TUrlOpenerInterceptor& Interceptor() {
    static TUrlOpenerInterceptor Instance;
    return Instance;
}
} // namespace

void SetUrlOpenerInterceptor(TUrlOpenerInterceptor NewInterceptor) {
    Interceptor() = std::move(NewInterceptor);
}

void OpenUrl(const QString& Url) {
    if (Interceptor()) {
        Interceptor()(Url);
        return;
    }
    // Tolerant mode accepts common slips such as unescaped spaces; openUrl's result is dropped.
    QDesktopServices::openUrl(QUrl(Url, QUrl::TolerantMode));
}

} // namespace harvix::platform
