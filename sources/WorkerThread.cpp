#include "WorkerThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace harvix {

TWorkerThread::TWorkerThread() {
    connect(this, &QThread::finished, this, [this] {
        if (FFreeOnTerminate)
            deleteLater();
    });
}

TWorkerThread::~TWorkerThread() {
    wait();
}

void TWorkerThread::run() {
    try {
        Execute();
    } catch (...) {
        // A failure inside the body must not take the process down; the completion handler
        // below still runs and finds whatever the body left.
    }
    if (!OnTerminate)
        return;
    QCoreApplication* App = QCoreApplication::instance();
    if (App) {
        QMetaObject::invokeMethod(
            App, [this] { OnTerminate(this); }, Qt::BlockingQueuedConnection);
    } else {
        OnTerminate(this); // no event loop to hand over to (a program without a window)
    }
}

} // namespace harvix
