#include "WorkerThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

namespace harvix::sources {

TWorkerThread::TWorkerThread(platform::TWindowHandle FailureTarget, int FailureMessage)
    : FFailureTarget(std::move(FailureTarget)), FFailureMessage(FailureMessage) {
    connect(this, &QThread::finished, this, [this] {
        if (FFreeOnTerminate)
            deleteLater();
    });
}

TWorkerThread::~TWorkerThread() {
    wait();
}

void TWorkerThread::ReportFailure(const QString& Detail) noexcept {
    platform::PostWindowMessage(FFailureTarget, FFailureMessage, Detail);
}

void TWorkerThread::run() {
    // Nothing may leave run(): Qt ends the process then. What the body throws is reported to
    // the window like any other failure of the work.
    try {
        Execute();
    } catch (const std::exception& Failure) {
        ReportFailure(QString::fromUtf8(Failure.what()));
    } catch (...) {
        ReportFailure(QStringLiteral("unknown failure"));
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

} // namespace harvix::sources
