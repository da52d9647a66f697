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

TWorkerThread::~TWorkerThread() { wait(); }

void TWorkerThread::run() {
    try {
        Execute();
    } catch (...) {
        // A failure inside the body must not take the process down; the completion handler
        // below still runs and finds whatever the body left.
    }
    if (OnTerminate) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { OnTerminate(this); },
            Qt::BlockingQueuedConnection);
    }
}

} // namespace harvix
