/*
 * Names the application, sets its icon and runs every event delivery inside RunGuarded.
 */
#include "Application.h"

#include "Glyphs.h"
#include "HandlerGuard.h"

namespace harvix::shell {

THarvixApplication::THarvixApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    setApplicationName(QString::fromLatin1(platform::ApplicationTitle));
    setDesktopFileName(QStringLiteral("harvix"));
    setWindowIcon(ProductIcon());
}

bool THarvixApplication::notify(QObject* Receiver, QEvent* Event) {
    bool Result = false;
    // Result stays false when the handler threw.
    RunGuarded([&] { Result = QApplication::notify(Receiver, Event); });
    return Result;
}

} // namespace harvix::shell
