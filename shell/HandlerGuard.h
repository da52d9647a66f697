// Runs an event handler so that a failure it does not catch ends only that handler: the
// failure's message goes to the application-level error box and the window stays usable.
#pragma once

#include "MessageBox.h"

#include <QString>
#include <exception>
#include <utility>

namespace harvix::shell {

template <class THandler> void RunGuarded(THandler&& Handler) noexcept {
    try {
        std::forward<THandler>(Handler)();
    } catch (const std::exception& Failure) {
        platform::ApplicationErrorBox(QString::fromUtf8(Failure.what()));
    } catch (...) {
        platform::ApplicationErrorBox(QStringLiteral("Unknown failure"));
    }
}

} // namespace harvix::shell
