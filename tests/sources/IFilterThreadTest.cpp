/*
 * Tests the TIFilter worker, which reads one document through the registered filter plugin into a
 * memory stream, and the TWorkerThread base it builds on. Each fixture run installs the fake
 * plugin and registers it for .pdf only, so other extensions have no filter. Run starts a reader
 * that frees itself and spins a nested event loop until the reader is destroyed. It then delivers
 * the window's posted messages and records what the completion handler saw. The checks cover which
 * thread runs the handler, the stream position and text it sees, the error message and detail sent
 * to the window, and whether the document is deleted afterwards.
 */
#include "IFilterThread.h"

#include "FilterFixture.h"
#include "MessageSink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace harvix::sources {
namespace {

using test::TMessageSink;

class IFilterThreadTest : public FilterFixture {
protected:
    // The base SetUp must run first: it creates filters/ and registry/ and points the system
    // folder at them, and InstallPlugin and RegisterFilter write into those folders.
    void SetUp() override {
        FilterFixture::SetUp();
        InstallPlugin("fake.so");
        RegisterFilter(".pdf", "fake.so");
    }

    struct TOutcome {
        bool HandlerOnMainThread = false;
        bool WorkerWaitedForHandler = false;
        bool FileExistedInHandler = false;
        // Starts at 99 so that a handler that never ran cannot pass the check for position 0.
        std::size_t PositionInHandler = 99;
        std::string Text;
        std::vector<int> Messages;
        std::vector<QString> Details;
        bool ReaderFreed = false;
    };

    // Runs one reader the way the window does and waits until it has freed itself.
    TOutcome Run(const std::string& Document, bool DeleteAfter) {
        TOutcome Outcome;
        TMessageSink Window;
        TMemoryStream Stream;
        // Allocated with new because SetFreeOnTerminate makes the reader delete itself. The
        // QPointer turns null when that happens, which is what ReaderFreed reports.
        auto* Reader = new TIFilter(Document, &Stream, &Window);
        QPointer<TIFilter> Watch(Reader);
        Reader->SetFreeOnTerminate(true);
        Reader->DeleteAfter = DeleteAfter;
        QEventLoop Loop;
        Reader->OnTerminate = [&](TWorkerThread* Sender) {
            Outcome.HandlerOnMainThread = QThread::currentThread() == qApp->thread();
            // isFinished still being false inside the handler shows that the worker thread is held
            // until the handler returns.
            Outcome.WorkerWaitedForHandler = !Sender->isFinished();
            Outcome.FileExistedInHandler = std::filesystem::exists(Document);
            Outcome.PositionInHandler = Stream.Position();
            Outcome.Text = std::string(Stream.Remaining());
        };
        QObject::connect(Reader, &QObject::destroyed, &Loop, &QEventLoop::quit);
        // After 20 seconds the loop quits anyway, so a reader that never finishes fails the
        // ReaderFreed check instead of hanging the run.
        QTimer::singleShot(20000, &Loop, &QEventLoop::quit);
        Reader->Resume();
        Loop.exec();
        // The window's messages arrive as posted events. They are delivered here, before Messages
        // and Details are copied.
        QCoreApplication::sendPostedEvents(&Window);
        Outcome.Messages = Window.Messages;
        Outcome.Details = Window.Details;
        Outcome.ReaderFreed = Watch.isNull();
        return Outcome;
    }
};

TEST_F(IFilterThreadTest, SuccessRewindsTheStreamAndDeletesAfterTheHandler) {
    setenv("HARVIX_FAKE_FILTER", "chunks=T:a@b.de", 1);
    const std::string Document = DocumentPath("page.pdf");
    const TOutcome Outcome = Run(Document, true);
    EXPECT_TRUE(Outcome.ReaderFreed);
    EXPECT_TRUE(Outcome.HandlerOnMainThread);
    EXPECT_TRUE(Outcome.WorkerWaitedForHandler);
    EXPECT_TRUE(Outcome.FileExistedInHandler);
    // The handler sees the stream already rewound to 0 and the document still on disk. The
    // deletion checked at the end happens only after the handler.
    EXPECT_EQ(Outcome.PositionInHandler, 0u);
    EXPECT_EQ(Outcome.Text, "a@b.de");
    EXPECT_TRUE(Outcome.Messages.empty());
    EXPECT_FALSE(std::filesystem::exists(Document));
}

TEST_F(IFilterThreadTest, FailurePostsFilterErrorWithItsCauseAndStillDeletes) {
    const struct {
        const char* Script;
        QString Cause;
    } Cases[] = {
        {"init=80004005", QStringLiteral("the filter failed with 0x80004005")},
        {"chunks=X:broken plugin", QStringLiteral("the reading failed: broken plugin")},
    };
    for (const auto& Case : Cases) {
        setenv("HARVIX_FAKE_FILTER", Case.Script, 1);
        const std::string Document = DocumentPath("page.pdf");
        const TOutcome Outcome = Run(Document, true);
        EXPECT_TRUE(Outcome.ReaderFreed);
        EXPECT_EQ(Outcome.Text, "");
        EXPECT_EQ(Outcome.Messages, std::vector<int>{platform::WM_FILTER_ERROR}) << Case.Script;
        EXPECT_EQ(Outcome.Details, std::vector<QString>{Case.Cause}) << Case.Script;
        EXPECT_FALSE(std::filesystem::exists(Document));
    }
}

TEST_F(IFilterThreadTest, WithoutDeleteAfterTheFileStays) {
    for (const char* Script : {"chunks=T:x", "getclass=fail"}) {
        setenv("HARVIX_FAKE_FILTER", Script, 1);
        const std::string Document = DocumentPath("keep.pdf");
        EXPECT_TRUE(Run(Document, false).ReaderFreed);
        EXPECT_TRUE(std::filesystem::exists(Document)) << Script;
    }
}

// No filter is registered for .xls, so the read fails and would report to a window that is already
// deleted. The expectation is only that nothing crashes and the stream stays empty.
TEST_F(IFilterThreadTest, WindowGoneBeforeTheFailureIsNoHarm) {
    TMemoryStream Stream;
    auto* Window = new TMessageSink;
    TIFilter Reader(DocumentPath("x.xls"), &Stream, Window);
    delete Window;
    Reader.Resume();
    Reader.wait();
    EXPECT_EQ(Stream.Size(), 0u);
}

// The base: a body that throws still ends in the completion handler, on the main thread, and
// the window hears of it with the failure's text.
TEST(WorkerThread, FailingBodyStillCompletesReportsAndFreesItself) {
    TMessageSink Window;
    class TThrowing final : public TWorkerThread {
    public:
        explicit TThrowing(QObject* Window) : TWorkerThread(Window, platform::WM_FILTER_ERROR) {}

    protected:
        // The exception leaves Execute. The base still runs OnTerminate on the main thread and
        // posts the exception's text as the detail.
        void Execute() override { throw std::runtime_error("body failed"); }
    };
    auto* Worker = new TThrowing(&Window);
    QPointer<TWorkerThread> Watch(Worker);
    bool Completed = false;
    Worker->SetFreeOnTerminate(true);
    Worker->OnTerminate = [&](TWorkerThread*) {
        Completed = QThread::currentThread() == qApp->thread();
    };
    QEventLoop Loop;
    QObject::connect(Worker, &QObject::destroyed, &Loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &Loop, &QEventLoop::quit);
    Worker->Resume();
    Loop.exec();
    EXPECT_TRUE(Completed);
    EXPECT_TRUE(Watch.isNull());
    QCoreApplication::sendPostedEvents(&Window);
    EXPECT_EQ(Window.Messages, std::vector<int>{platform::WM_FILTER_ERROR});
    EXPECT_EQ(Window.Details, std::vector<QString>{QStringLiteral("body failed")});
}

} // namespace
} // namespace harvix::sources
