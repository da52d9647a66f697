// Work that runs off the window's thread: a body on a thread of its own that reports its
// progress and its end as events posted to a target object (the window). Stop asks the body to
// end early; whatever it still delivers afterwards is dropped, so a body stuck inside one call
// it cannot interrupt (a document filter) is simply abandoned and cleans up after itself.
#pragma once

#include "WindowMessages.h"

#include <QEvent>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace harvix::sources {

// Posted to the target: progress (Permille from 0 to 1000) while the body runs, then Done once.
class TTaskEvent final : public QEvent {
public:
    enum class TKind { Progress, Done };
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(QEvent::User + 0x700);

    TTaskEvent(TKind Kind, int TaskId, int Permille)
        : QEvent(EventType), FKind(Kind), FTaskId(TaskId), FPermille(Permille) {}
    TKind Kind() const { return FKind; }
    int TaskId() const { return FTaskId; }
    int Permille() const { return FPermille; }

private:
    TKind FKind;
    int FTaskId;
    int FPermille;
};

class TBackgroundTask {
public:
    using TBody = std::function<void(TBackgroundTask&)>;

    // Starts Body on a new thread. Its results travel in whatever Body captured; the target
    // reads them once the Done event with this task's Id arrives, and only if it has not
    // stopped the task.
    static std::shared_ptr<TBackgroundTask> Start(platform::TWindowHandle Target, TBody Body);

    TBackgroundTask(const TBackgroundTask&) = delete;
    TBackgroundTask& operator=(const TBackgroundTask&) = delete;

    int Id() const { return FId; }

    // Thread-safe: the body should end soon; no further events are posted.
    void Stop() { FStopped.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return FStopped.load(std::memory_order_relaxed); }

    // From the body: Done of Total. Posts only when the shown permille changes.
    void ReportProgress(unsigned long long Done, unsigned long long Total);

    // True once the body has returned (or ended by an exception, which counts as a failure).
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }
    bool Failed() const { return FFailed.load(std::memory_order_acquire); }
    // What the failure said, once Failed; empty otherwise.
    std::string FailureDetail() const;

private:
    TBackgroundTask(platform::TWindowHandle Target, int Id) : FTarget(std::move(Target)), FId(Id) {}
    void Post(TTaskEvent::TKind Kind, int Permille);

    platform::TWindowHandle FTarget;
    const int FId;
    std::atomic<bool> FStopped{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FFailed{false};
    std::exception_ptr FFailure; // written by the body's thread before FFinished
    int FLastPermille = -1;      // body thread only
};

} // namespace harvix::sources
