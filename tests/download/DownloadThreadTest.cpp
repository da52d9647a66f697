// The download worker without a window: what it posts, what it leaves in FileName, and that
// its completion handler runs on the main thread before it frees itself.
#include "DownloadThread.h"

#include "LocalServers.h"
#include "MessageSink.h"
#include "SourcesTestHooks.h"
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

// With PrintTo in Qt's namespace, googletest finds it through argument-dependent lookup and prints
// QString values as quoted text in failed expectations.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace harvix::sources {
namespace {

using test::TLocalServer;

using test::TMessageSink;

// This holds what one worker run left behind, copied out on the main thread before the sink goes
// away.
struct TOutcome {
    std::vector<int> Messages;
    std::vector<QString> Details;
    std::string FileName;
    // This is set by the completion handler, by comparing its thread with the one that owns the
    // application object.
    bool HandlerOnMainThread = false;
    // This is true once the QPointer watching the worker has become null, meaning
    // free-on-terminate deleted it.
    bool Freed = false;
};

class DownloadThreadTest : public testing::Test {
protected:
    // The simulated missing TLS is switched off here too, so a test that stops midway does not
    // leave it on for later tests.
    void TearDown() override { SimulateMissingTlsForTesting(false); }
    void SetUp() override {
        Http.Routes().Get("/page.txt", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("page text", "text/plain");
        });
        Http.Start();
    }

    // Runs one worker as the window does and waits until it has freed itself.
    TOutcome Run(const std::string& Url, TMessageSink* Sink) {
        TOutcome Outcome;
        auto* Worker = new TDownloadThread(true, platform::TWindowHandle(Sink));
        // QPointer turns null when the worker is deleted, which is how the wait loop below sees
        // that free-on-terminate has run.
        QPointer<TDownloadThread> Alive(Worker);
        Worker->Url = Url;
        Worker->SetFreeOnTerminate(true);
        // The handler reads FileName from the sender while the worker still exists, and writes
        // into Outcome by reference.
        Worker->OnTerminate = [&](TWorkerThread* Sender) {
            Outcome.HandlerOnMainThread =
                QThread::currentThread() == QCoreApplication::instance()->thread();
            Outcome.FileName = static_cast<TDownloadThread*>(Sender)->FileName;
        };
        Worker->Resume();
        QElapsedTimer Guard;
        Guard.start();
        // Events are processed in 20 ms slices, because the completion handler runs on the main
        // thread and needs this loop. Thirty seconds caps a worker that never ends.
        while (Alive && Guard.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more unbounded pass delivers anything still queued when the loop stopped.
        QCoreApplication::processEvents();
        Outcome.Freed = Alive.isNull();
        if (Sink) {
            Outcome.Messages = Sink->Messages;
            Outcome.Details = Sink->Details;
        }
        return Outcome;
    }

    TLocalServer Http;
};

TEST_F(DownloadThreadTest, SavedPageIsHandedToTheCompletionHandler) {
    TMessageSink Sink;
    const TOutcome Outcome = Run(Http.Url("/page.txt"), &Sink);
    EXPECT_TRUE(Outcome.Freed);
    EXPECT_TRUE(Outcome.HandlerOnMainThread);
    EXPECT_TRUE(Outcome.Messages.empty());
    ASSERT_EQ(std::filesystem::path(Outcome.FileName).filename(), "page.txt");
    std::ifstream In(Outcome.FileName);
    std::stringstream Content;
    Content << In.rdbuf();
    EXPECT_EQ(Content.str(), "page text");
    std::filesystem::remove(Outcome.FileName);
}

TEST_F(DownloadThreadTest, FailuresArePostedOnce) {
    // With TLS reported missing, the https case fails with WM_SSL_MISSING before any connection,
    // even though the local server speaks plain HTTP.
    SimulateMissingTlsForTesting(true);
    struct TCase {
        std::string Url;
        int Message;
        QString Detail;
    };
    // Each case pairs an address with the one message and the one detail text it must post.
    const TCase Cases[] = {
        {Http.Url("/missing"), platform::WM_DOWNLOAD_ERROR, "HTTP 404 Not Found"},
        {"https://127.0.0.1:" + std::to_string(Http.Port()) + "/page.txt", platform::WM_SSL_MISSING,
         "libcurl has no TLS support"},
    };
    for (const TCase& Case : Cases) {
        TMessageSink Sink;
        const TOutcome Outcome = Run(Case.Url, &Sink);
        EXPECT_TRUE(Outcome.Freed) << Case.Url;
        EXPECT_EQ(Outcome.Messages, std::vector<int>{Case.Message}) << Case.Url;
        EXPECT_EQ(Outcome.Details, std::vector<QString>{Case.Detail}) << Case.Url;
        // A failed download leaves FileName empty for the completion handler.
        EXPECT_EQ(Outcome.FileName, "") << Case.Url;
    }
    SimulateMissingTlsForTesting(false);
}

TEST_F(DownloadThreadTest, EmptyAddressDoesNothing) {
    TMessageSink Sink;
    // An empty address must free the worker without posting a message or sending any request to
    // the server.
    const TOutcome Outcome = Run("", &Sink);
    EXPECT_TRUE(Outcome.Freed);
    EXPECT_TRUE(Outcome.Messages.empty());
    EXPECT_EQ(Outcome.FileName, "");
    EXPECT_TRUE(Http.Requests().empty());
}

TEST_F(DownloadThreadTest, WindowGoneBeforeTheFailureIsPosted) {
    auto* Sink = new TMessageSink;
    auto* Worker = new TDownloadThread(true, platform::TWindowHandle(Sink));
    QPointer<TDownloadThread> Alive(Worker);
    Worker->Url = Http.Url("/missing");
    Worker->SetFreeOnTerminate(true);
    // The sink is deleted before the worker starts, so its failure goes to a window that no longer
    // exists. The test passes if that neither crashes nor keeps the worker from freeing itself.
    delete Sink;
    Worker->Resume();
    while (Alive)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    SUCCEED();
}

// Any worker: what its body throws reaches the window as its failure message, with the text of
// the failure as the detail, and the completion handler still runs.
class TThrowingWorker final : public TWorkerThread {
public:
    // WM_DOWNLOAD_ERROR is the message the base class posts for a failure that escapes Execute.
    TThrowingWorker(platform::TWindowHandle Window, std::function<void()> Body)
        : TWorkerThread(std::move(Window), platform::WM_DOWNLOAD_ERROR), FBody(std::move(Body)) {}

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};

struct TUnrelated {}; // thrown by code that knows no std::exception

TEST(WorkerThread, FailureEscapingTheBodyIsPostedNeverDropped) {
    struct TCase {
        const char* Name;
        std::function<void()> Body;
        std::vector<int> Messages;
        std::vector<QString> Details;
    };
    // For bad_alloc the detail is its what() text as expected here; anything not derived from
    // std::exception gets "unknown failure". A body that returns normally posts nothing.
    const TCase Cases[] = {
        {"runtime_error",
         [] { throw std::runtime_error("disk on fire"); },
         {platform::WM_DOWNLOAD_ERROR},
         {"disk on fire"}},
        {"bad_alloc",
         [] { throw std::bad_alloc(); },
         {platform::WM_DOWNLOAD_ERROR},
         {"std::bad_alloc"}},
        {"not a std::exception",
         [] { throw TUnrelated(); },
         {platform::WM_DOWNLOAD_ERROR},
         {"unknown failure"}},
        {"success", [] {}, {}, {}},
    };
    for (const TCase& Case : Cases) {
        // The sink lives only for one loop pass; the pass waits for the worker's deletion before
        // the sink goes out of scope.
        TMessageSink Sink;
        auto* Worker = new TThrowingWorker(platform::TWindowHandle(&Sink), Case.Body);
        QPointer<TWorkerThread> Alive(Worker);
        bool Completed = false;
        Worker->SetFreeOnTerminate(true);
        // The completion handler must run whether the body threw or not.
        Worker->OnTerminate = [&](TWorkerThread*) { Completed = true; };
        Worker->Resume();
        QElapsedTimer Guard;
        Guard.start();
        while (Alive && Guard.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Completed) << Case.Name;
        EXPECT_TRUE(Alive.isNull()) << Case.Name;
        EXPECT_EQ(Sink.Messages, Case.Messages) << Case.Name;
        EXPECT_EQ(Sink.Details, Case.Details) << Case.Name;
    }
}

} // namespace
} // namespace harvix::sources
