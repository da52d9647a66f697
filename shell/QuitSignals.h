// A logout or kill (SIGTERM, SIGHUP, SIGINT) ends the program as closing its windows does, so
// the settings are written and downloads removed. The handler only writes the signal to a pipe;
// the window thread reads it and closes every window. A second signal ends the program at once
// by the default action, so a window that does not end is not kept alive by it.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace harvix::shell {

class TQuitSignals final : public QObject {
    Q_OBJECT
public:
    // Needs the application object; installs the handlers for the object's lifetime.
    explicit TQuitSignals(QObject* Parent = nullptr);
    ~TQuitSignals() override;

private:
    void Received();
    QSocketNotifier* FNotifier = nullptr;
};

} // namespace harvix::shell
