#include "QuitSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace harvix::shell {

namespace {

constexpr int QuitSignalList[] = {SIGTERM, SIGHUP, SIGINT};
int Pipe[2] = {-1, -1};

volatile sig_atomic_t Requests = 0;

extern "C" void OnQuitSignal(int Signal) {
    const int Saved = errno;
    const bool Again = Requests != 0;
    Requests = 1;
    if (Again) {
        // The second: the window did not end on the first, so the default action ends it.
        struct sigaction Default {};
        Default.sa_handler = SIG_DFL;
        sigemptyset(&Default.sa_mask);
        ::sigaction(Signal, &Default, nullptr);
        ::raise(Signal);
    } else {
        const char Byte = static_cast<char>(Signal);
        // Non-blocking: a full pipe already holds a request to quit.
        [[maybe_unused]] const ssize_t Ignored = ::write(Pipe[1], &Byte, 1);
    }
    errno = Saved;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* Parent) : QObject(Parent) {
    if (Pipe[0] < 0 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    Requests = 0;
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::Received);
    struct sigaction Action {};
    Action.sa_handler = OnQuitSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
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

} // namespace harvix::shell
