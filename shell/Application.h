// The application object: reports a failure that escaped an event handler in the
// application-level error box instead of ending the program.
#pragma once

#include <QApplication>

namespace harvix::shell {

class THarvixApplication final : public QApplication {
    Q_OBJECT
public:
    THarvixApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

} // namespace harvix::shell
