// Worker thread base for the document reader and the download: created suspended, started by
// its creator, optionally freed after it ends. The completion handler runs on the main
// (window) thread after the body has returned, while the worker waits for it.
#pragma once

#include "WindowMessages.h"

#include <QThread>
#include <functional>

namespace harvix::sources {

class TWorkerThread : public QThread {
    Q_OBJECT
public:
    // A body that ends by an exception posts FailureMessage to FailureTarget, with the
    // exception's text as its detail: no failure of a worker goes unseen.
    TWorkerThread(platform::TWindowHandle FailureTarget, int FailureMessage);
    ~TWorkerThread() override;

    // Free the object (on the main thread) once the thread has ended.
    void SetFreeOnTerminate(bool Free) { FFreeOnTerminate = Free; }
    std::function<void(TWorkerThread*)> OnTerminate;

    // Runs the thread.
    void Resume() { start(); }

protected:
    // The thread body. An exception leaving it ends the body and is reported as above; the
    // completion handler still runs.
    virtual void Execute() = 0;

private:
    void run() final;
    void ReportFailure(const QString& Detail) noexcept;

    const platform::TWindowHandle FFailureTarget;
    const int FFailureMessage;
    bool FFreeOnTerminate = false;
};

} // namespace harvix::sources
