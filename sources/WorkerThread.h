// Worker thread base for the document reader and the download: created suspended, started by
// its creator, optionally freed after it ends. The completion handler runs on the main
// (window) thread after the body has returned, while the worker waits for it.
#pragma once

#include <QThread>
#include <functional>

namespace harvix {

class TWorkerThread : public QThread {
    Q_OBJECT
public:
    TWorkerThread();
    ~TWorkerThread() override;

    // Free the object (on the main thread) once the thread has ended.
    void SetFreeOnTerminate(bool Free) { FFreeOnTerminate = Free; }
    std::function<void(TWorkerThread*)> OnTerminate;

    // Runs the thread.
    void Resume() { start(); }

protected:
    // The thread body. An exception leaving it ends the body; the completion handler still runs.
    virtual void Execute() = 0;

private:
    void run() final;
    bool FFreeOnTerminate = false;
};

} // namespace harvix
