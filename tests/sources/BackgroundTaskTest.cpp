// Work off the window's thread as the window sees it: progress and one Done posted to the
// target, a failing body reported as failed, Stop silencing a body stuck in a call it cannot
// leave, and plain files loaded and decoded on the task's thread.
#include "BackgroundTask.h"

#include "TestFolder.h"
#include "TextLoadTask.h"

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace harvix::sources {
namespace {

// Stands in for the window: records the task events posted to it.
class TTaskSink final : public QObject {
public:
    struct TSeen {
        TTaskEvent::TKind Kind;
        int TaskId;
        int Permille;
    };
    std::vector<TSeen> Seen;
    bool event(QEvent* Event) override {
        if (Event->type() != TTaskEvent::EventType)
            return QObject::event(Event);
        const auto* Task = static_cast<const TTaskEvent*>(Event);
        Seen.push_back({Task->Kind(), Task->TaskId(), Task->Permille()});
        return true;
    }
    bool Done() const { return !Seen.empty() && Seen.back().Kind == TTaskEvent::TKind::Done; }
};

TEST(BackgroundTaskTest, ProgressThenOneDoneOnTheTarget) {
    TTaskSink Sink;
    auto Task = TBackgroundTask::Start(&Sink, [](TBackgroundTask& Self) {
        for (int I = 0; I <= 4; ++I)
            Self.ReportProgress(I, 4);
        Self.ReportProgress(4, 4); // unchanged: not posted again
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sink.Done(); }, 10000));
    QTest::qWait(20);
    std::vector<int> Permilles;
    for (const auto& Seen : Sink.Seen) {
        EXPECT_EQ(Seen.TaskId, Task->Id());
        if (Seen.Kind == TTaskEvent::TKind::Progress)
            Permilles.push_back(Seen.Permille);
    }
    EXPECT_EQ(Permilles, (std::vector<int>{0, 250, 500, 750, 1000}));
    EXPECT_EQ(Sink.Seen.back().Kind, TTaskEvent::TKind::Done);
    EXPECT_TRUE(Task->Finished());
    EXPECT_FALSE(Task->Failed());
}

TEST(BackgroundTaskTest, AFailingBodyEndsAsFailedWithItsCause) {
    TTaskSink Sink;
    auto Task = TBackgroundTask::Start(&Sink, [](TBackgroundTask&) { throw std::bad_alloc(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sink.Done(); }, 10000));
    EXPECT_TRUE(Task->Failed());
    EXPECT_EQ(Task->FailureDetail(), "out of memory");

    TTaskSink Other;
    auto Odd = TBackgroundTask::Start(&Other, [](TBackgroundTask&) { throw 42; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Other.Done(); }, 10000));
    EXPECT_TRUE(Odd->Failed());
    EXPECT_EQ(Odd->FailureDetail(), "unknown failure");
}

TEST(BackgroundTaskTest, AStoppedTaskPostsNothingMoreAndEndsOnItsOwn) {
    TTaskSink Sink;
    std::atomic<bool> Release{false};
    auto Owned = std::make_shared<int>(7);
    std::weak_ptr<int> Watch = Owned;
    auto Task =
        TBackgroundTask::Start(&Sink, [Owned = std::move(Owned), &Release](TBackgroundTask& Self) {
            // Stuck in one call that looks at nothing, as a filter may be.
            while (!Release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Self.ReportProgress(1, 2);
        });
    Task->Stop();
    EXPECT_TRUE(Task->StopRequested());
    Release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Task->Finished(); }, 10000));
    QTest::qWait(50);
    EXPECT_TRUE(Sink.Seen.empty());
    // What the body held is freed by the task itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watch.expired(); }, 5000));
}

TEST(BackgroundTaskTest, PlainFilesLoadDecodedOrFail) {
    const test::TTestFolder Scratch;
    const std::filesystem::path& Folder = Scratch.Path();
    const auto Path = Folder / "old.txt";
    std::ofstream(Path, std::ios::binary) << "caf\xE9\r\nx@y.de";
    TTaskSink Sink;
    const TTextLoad Good = StartPlainFileLoad(&Sink, Path.string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sink.Done(); }, 10000));
    EXPECT_TRUE(Good.Result->Loaded);
    EXPECT_EQ(Good.Result->Text, "caf\xC3\xA9\nx@y.de");

    Sink.Seen.clear();
    const TTextLoad Bad = StartPlainFileLoad(&Sink, Folder.string()); // a folder
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sink.Done(); }, 10000));
    EXPECT_FALSE(Bad.Result->Loaded);
    EXPECT_NE(Bad.Result->Error.find(Folder.string()), std::string::npos);
}

} // namespace
} // namespace harvix::sources
