#include "BackgroundTask.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <new>
#include <thread>

namespace harvix::sources {

namespace {
std::atomic<int> NextTaskId{1};
} // namespace

std::shared_ptr<TBackgroundTask> TBackgroundTask::Start(platform::TWindowHandle Target,
                                                        TBody Body) {
    std::shared_ptr<TBackgroundTask> Task(new TBackgroundTask(std::move(Target), NextTaskId++));
    // The thread holds the task and the body until it ends, so an abandoned task owns its
    // memory and frees it on its own.
    std::thread([Task, Body = std::move(Body)]() mutable {
        bool Failed = false;
        try {
            Body(*Task);
        } catch (...) {
            // Reported below as a failed task: the target shows the failure with its cause.
            Failed = true;
            Task->FFailure = std::current_exception();
        }
        Body = nullptr; // frees what the body captured before the target is told
        Task->FFailed.store(Failed, std::memory_order_release);
        Task->FFinished.store(true, std::memory_order_release);
        Task->Post(TTaskEvent::TKind::Done, 1000);
    }).detach();
    return Task;
}

std::string TBackgroundTask::FailureDetail() const {
    if (!Failed() || !FFailure)
        return {};
    try {
        std::rethrow_exception(FFailure);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& Failure) {
        return Failure.what();
    } catch (...) {
        return "unknown failure";
    }
}

void TBackgroundTask::ReportProgress(unsigned long long Done, unsigned long long Total) {
    const int Permille = Total == 0 ? 0 : static_cast<int>(std::min(Done, Total) * 1000 / Total);
    if (Permille == FLastPermille)
        return;
    FLastPermille = Permille;
    Post(TTaskEvent::TKind::Progress, Permille);
}

void TBackgroundTask::Post(TTaskEvent::TKind Kind, int Permille) {
    if (StopRequested())
        return;
    if (QObject* Target = FTarget.data())
        QCoreApplication::postEvent(Target, new TTaskEvent(Kind, FId, Permille));
}

} // namespace harvix::sources
