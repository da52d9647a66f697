// A worker thread that runs until it is asked to stop, for tests of what stops running work.
#pragma once

#include "WindowMessages.h"
#include "WorkerThread.h"

#include <atomic>

namespace harvix::test {

// Sets the flag when it sees the stop; the flag outlives the worker, which frees itself.
class TWaitingWorker final : public sources::TWorkerThread {
public:
    explicit TWaitingWorker(std::atomic<bool>& SawStop)
        : sources::TWorkerThread(nullptr, platform::WM_DOWNLOAD_ERROR), FSawStop(SawStop) {}

protected:
    void Execute() override {
        while (!isInterruptionRequested())
            msleep(1);
        FSawStop = true;
    }

private:
    std::atomic<bool>& FSawStop;
};

} // namespace harvix::test
