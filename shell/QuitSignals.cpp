#include "QuitSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace harvix {

namespace {

constexpr int QuitSignalList[] = {SIGTERM, SIGHUP, SIGINT};
int Pipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int Signal) {
    const int Saved = errno;
    const char Byte = static_cast<char>(Signal);
    // Non-blocking: a full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t Ignored = ::write(Pipe[1], &Byte, 1);
    errno = Saved;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* Parent) : QObject(Parent) {
    if (Pipe[0] < 0 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::Received);
    struct sigaction Action {};
    Action.sa_handler = OnQuitSignal;
    sigemptyset(&Action.sa_mask);
    // Reset to the default after the first: a second kill is not held up by a stuck window.
    Action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int Signal : QuitSignalList)
        ::sigaction(Signal, &Action, nullptr);
}

TQuitSignals::~TQuitSignals() {
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    for (const int Signal : QuitSignalList)
        ::sigaction(Signal, &Default, nullptr);
}

void TQuitSignals::Received() {
    char Bytes[16];
    while (::read(Pipe[0], Bytes, sizeof Bytes) > 0) {
    }
    // Modal boxes first, so their loops end; the main window's close then ends the program.
    QApplication::closeAllWindows();
}

} // namespace harvix
