// Open Webpage in a real window (offscreen), against real servers on 127.0.0.1: the window's
// states before, during and after each download, and the boxes it shows.
#include "DownloadFolder.h"
#include "DownloadSettings.h"
#include "Language.h"
#include "LocalServers.h"
#include "Main.h"
#include "MessageBoxRecorder.h"
#include "Pdf.h"
#include "SourcesTestHooks.h"
#include "StatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

// Printers declared inside Qt's namespace are found by argument-dependent lookup, so googletest
// shows QString and QStringList values as readable text in failure messages instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
// A list prints as its items joined by " | " inside brackets, so {"a", "b"} appears as [a | b].
inline void PrintTo(const QStringList& Texts, std::ostream* Out) {
    *Out << '[' << Texts.join(" | ").toStdString() << ']';
}
QT_END_NAMESPACE

namespace harvix::shell {
namespace {

using test::TLocalServer;
using namespace std::chrono_literals;

// Each test gets short download timeouts, a local HTTP server with fixed routes, and a freshly
// shown window. The settings are set before the server starts, and the server starts before the
// window exists. TearDown puts the settings and the TLS simulation back to their defaults.
class WindowDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        sources::TDownloadSettings Quick;
        // A 1 s read timeout makes the /stall case fail within about a second, with the detail "no
        // data from the server for 1000 ms".
        Quick.ConnectTimeout = 2s;
        Quick.ReadTimeout = 1s;
        sources::SetDownloadSettingsForTesting(Quick);

        auto& Routes = Http.Routes();
        Routes.Get("/page.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("<p>Write to mail@example.org</p>", "text/html");
        });
        Routes.Get("/", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("front page", "text/html");
        });
        Routes.Get("/files/report.pdf", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content(test::MinimalPdf("Report from pdf@example.org"), "application/pdf");
        });
        // This path has no .pdf extension, so only the application/pdf media type can send it to
        // the document reader.
        Routes.Get("/download.php", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content(test::MinimalPdf("Report from pdf@example.org"), "application/pdf");
        });
        // The body is sent gzip-compressed with a matching Content-Encoding header, so the window
        // must decode it before showing it.
        Routes.Get("/gzip.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_header("Content-Encoding", "gzip");
            Reply.set_content(test::Compressed("<p>Packed for gzip@example.org</p>"), "text/html");
        });
        // The number in the path becomes the reply status, so /status/404 answers 404 with the
        // body "error page".
        Routes.Get(R"(/status/(\d+))",
                   [](const httplib::Request& Request, httplib::Response& Reply) {
                       Reply.status = std::stoi(Request.matches[1]);
                       Reply.set_content("error page", "text/html");
                   });
        // /chain/N redirects to /chain/N-1 until N reaches 0. So /chain/14 needs 14 redirections
        // and succeeds, while /chain/15 needs 15 and exceeds the limit.
        Routes.Get(R"(/chain/(\d+))",
                   [](const httplib::Request& Request, httplib::Response& Reply) {
                       const int Left = std::stoi(Request.matches[1]);
                       if (Left == 0)
                           Reply.set_content("end of chain", "text/plain");
                       else
                           Reply.set_redirect("/chain/" + std::to_string(Left - 1));
                   });
        // The handler calls Http.Stall(). The tests that use /stall expect the download to stay
        // busy until the read timeout ends it.
        Routes.Get("/stall", [this](const httplib::Request&, httplib::Response&) { Http.Stall(); });
        // Routes must be registered before Start, because no routes are added after it in this
        // fixture.
        Http.Start();

        // Showing the window, making it active and processing events lets focus changes and key
        // clicks behave as they would for a user.
        Form = std::make_unique<TForm1>();
        Form->show();
        QApplication::setActiveWindow(Form.get());
        QApplication::processEvents();
    }

    void TearDown() override {
        // The window is destroyed first. The global settings and the TLS simulation are then
        // reset, so a test that changed them cannot affect the next one.
        Form.reset();
        sources::SetDownloadSettingsForTesting(sources::TDownloadSettings());
        sources::SimulateMissingTlsForTesting(false);
    }

    // Host and port without a scheme, as a user would type them.
    std::string Typed(const std::string& Path) const {
        return "127.0.0.1:" + std::to_string(Http.Port()) + Path;
    }

    // Types the address and presses Open Webpage; checks the busy state the click leaves.
    void OpenWebpage(const QString& Address) {
        Form->Edit1->setText(Address);
        // The checks below run before any event is processed. They see only the state the click
        // sets at once: all three buttons disabled, the status panel showing downloading, a
        // current download, and both memos emptied.
        Form->ToolButton3->click();
        // ASSERT in a void helper only leaves the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_FALSE(Form->ToolButton3->isEnabled());
        ASSERT_FALSE(Form->ToolButton2->isEnabled());
        ASSERT_FALSE(Form->ToolButton1->isEnabled());
        ASSERT_EQ(Form->StatusBar1->PanelText(0), TxtDownloading);
        ASSERT_FALSE(CurrentDownload.isNull());
        ASSERT_TRUE(Form->Memo1->toPlainText().isEmpty());
        ASSERT_TRUE(Form->Memo2->toPlainText().isEmpty());
        WaitUntilIdle();
    }

    // Runs the event loop until Done holds (or a minute has passed).
    template <typename TDone> static bool WaitFor(TDone Done) {
        QElapsedTimer Guard;
        Guard.start();
        // The loop polls in 20 ms event slices with 5 ms sleeps, for up to 60000 ms.
        while (!Done() && Guard.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(5ms);
        }
        // One last round of events followed by a fresh check means a condition met right at the
        // deadline still counts. The result is false only on timeout.
        QApplication::processEvents();
        return Done();
    }

    // Runs the event loop until every worker has ended.
    void WaitUntilIdle() {
        ASSERT_TRUE(WaitFor([this] {
            // Idle requires both worker handles to be null and Open Webpage to be enabled again,
            // since the button is re-enabled by the completion path.
            return CurrentDownload.isNull() && CurrentFilter.isNull() &&
                   Form->ToolButton3->isEnabled();
        })) << "download did not end";
    }

    // The idle state every download ends in.
    void ExpectIdle() {
        EXPECT_TRUE(Form->ToolButton3->isEnabled());
        EXPECT_TRUE(Form->ToolButton2->isEnabled());
        EXPECT_EQ(Form->StatusBar1->PanelText(0), TxtIdle);
    }

    // The files the download has left behind.
    static std::size_t SavedFiles() {
        // Counting regular files under the download folder, before and after a download, shows
        // whether a temporary file was left behind.
        std::size_t Count = 0;
        for (const auto& Entry :
             std::filesystem::recursive_directory_iterator(sources::DownloadFolder()))
            Count += Entry.is_regular_file() ? 1 : 0;
        return Count;
    }

    // Beyond collecting the texts in recorded order, this checks that every recorded box has the
    // caption "Error" and the error icon.
    QStringList BoxTexts() const {
        QStringList Texts;
        for (const auto& Box : Boxes) {
            EXPECT_EQ(Box.Caption, "Error");
            EXPECT_EQ(Box.Icon, platform::TMessageIcon::Error);
            Texts << Box.Text;
        }
        return Texts;
    }

    TLocalServer Http;
    std::unique_ptr<TForm1> Form;
    // The tests read recorded boxes back from here (caption, icon, text, detail) and clear them
    // between steps.
    test::TMessageBoxRecorder Boxes;
};

TEST_F(WindowDownloadTest, EmptyAddressBoxChangesNothing) {
    Form->Memo1->setPlainText("kept text");
    Form->Memo2->setPlainText("kept result");
    Form->Memo1->setFocus();
    // An empty address must show a box, move focus to the address box, and leave both memos and
    // the idle state untouched.
    Form->ToolButton3->click();
    EXPECT_EQ(BoxTexts(), QStringList{MsgEnterAddress});
    EXPECT_EQ(MsgEnterAddress, "Please enter an address to continue.");
    EXPECT_EQ(QApplication::focusWidget(), Form->Edit1);
    EXPECT_EQ(Form->Memo1->toPlainText(), "kept text");
    EXPECT_EQ(Form->Memo2->toPlainText(), "kept result");
    EXPECT_TRUE(CurrentDownload.isNull());
    EXPECT_TRUE(Form->ToolButton3->isEnabled());
}

TEST_F(WindowDownloadTest, PageLandsInTheSourceViewAndItsFileIsDeleted) {
    const std::size_t Before = SavedFiles();
    Form->Memo1->setPlainText("old text");
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed("/page.html"))));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->Memo1->toPlainText(), "<p>Write to mail@example.org</p>");
    // Loading the page empties the address box.
    EXPECT_EQ(Form->Edit1->text(), "");
    EXPECT_TRUE(Form->ToolButton1->isEnabled());
    ExpectIdle();
    // An unchanged file count shows the saved page was deleted after loading.
    EXPECT_EQ(SavedFiles(), Before);
    // The worker has freed itself; Stop must not reach it.
    EXPECT_TRUE(CurrentDownload.isNull());
    // Calling Stop with no current download must do nothing; the test passes if this returns.
    Form->ToolButton9Click();
}

TEST_F(WindowDownloadTest, AddressBoxShowsTheNormalisedAddressDuringTheFetch) {
    Form->Edit1->setText(QString::fromStdString("  " + Typed("/stall") + "  "));
    Form->ToolButton3->click();
    EXPECT_EQ(Form->Edit1->text().toStdString(), "http://" + Typed("/stall"));
    WaitUntilIdle();
}

TEST_F(WindowDownloadTest, EnterInTheAddressBoxOpensTheWebpage) {
    Form->Edit1->setText(QString::fromStdString(Typed("/page.html")));
    Form->Edit1->setFocus();
    QTest::keyClick(Form->Edit1, Qt::Key_Return);
    // The first Enter starts the download at once, just like the button.
    EXPECT_FALSE(Form->ToolButton3->isEnabled());
    // Enter while busy does nothing more.
    QTest::keyClick(Form->Edit1, Qt::Key_Return);
    WaitUntilIdle();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->Memo1->toPlainText(), "<p>Write to mail@example.org</p>");
}

TEST_F(WindowDownloadTest, FolderAddressLoadsThePage) {
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed("/"))));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->Memo1->toPlainText(), "front page");
    ExpectIdle();
}

// Fourteen is the longest chain accepted; the failure cases show that fifteen is refused.
TEST_F(WindowDownloadTest, LongestRedirectChainIsFollowed) {
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed("/chain/14"))));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->Memo1->toPlainText(), "end of chain");
    ExpectIdle();
}

struct TFailureCase {
    const char* Address; // a path on the test server, "closed port" or typed text
    const char* Detail;  // what the box's details begin with
};

void PrintTo(const TFailureCase& Case, std::ostream* Out) {
    *Out << "'" << Case.Address << "'";
}

// Runs the same failure test for each TFailureCase below.
class WindowDownloadFailureTest : public WindowDownloadTest,
                                  public testing::WithParamInterface<TFailureCase> {};

TEST_P(WindowDownloadFailureTest, ShowsTheWebpageErrorWithItsCauseAndEndsIdle) {
    const std::size_t Before = SavedFiles();
    Form->Memo1->setPlainText("old text");
    Form->Memo2->setPlainText("old result");
    const std::string Address = GetParam().Address;
    // Addresses starting with "closed" use a port with nothing listening, and ones starting with
    // "/" become paths on the test server. Anything else, such as "   ", is typed as it stands.
    // The local Typed hides the member, hence this->Typed.
    const std::string Typed = Address.rfind("closed", 0) == 0
                                  ? "127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x"
                                  : (Address.front() == '/' ? this->Typed(Address) : Address);
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed)));
    EXPECT_EQ(BoxTexts(), QStringList{MsgWebpageError});
    EXPECT_EQ(MsgWebpageError, "An error occured while trying to access the webpage, please "
                               "check the address and internet connection.");
    // Exactly one box is expected. Its details must begin with the case's cause, e.g. "HTTP 404
    // Not Found" for /status/404.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].Detail.startsWith(QString::fromUtf8(GetParam().Detail)))
        << Boxes[0].Detail.toStdString();
    EXPECT_EQ(Form->Memo1->toPlainText(), "");
    EXPECT_EQ(Form->Memo2->toPlainText(), "");
    // A failed download leaves both memos empty, so the button for the result stays disabled.
    EXPECT_FALSE(Form->ToolButton1->isEnabled());
    ExpectIdle();
    EXPECT_EQ(SavedFiles(), Before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowDownloadFailureTest,
    testing::Values(TFailureCase{"/status/404", "HTTP 404 Not Found"},
                    TFailureCase{"/status/500", "HTTP 500 Internal Server Error"},
                    TFailureCase{"/chain/15", "more than 14 redirections"},
                    TFailureCase{"/stall", "no data from the server for 1000 ms"},
                    TFailureCase{"closed port", "Failed to connect to 127.0.0.1"},
                    TFailureCase{"   ", "malformed address"}));

TEST_F(WindowDownloadTest, HttpsWithoutTlsShowsTheSslBox) {
    sources::SimulateMissingTlsForTesting(true);
    TLocalServer Https(TLocalServer::TKind::Https);
    Https.Start();
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Https.Url("/page.html"))));
    EXPECT_EQ(BoxTexts(), QStringList{MsgSslMissing});
    EXPECT_EQ(Boxes[0].Detail, "libcurl has no TLS support");
    EXPECT_EQ(MsgSslMissing,
              "SSL libraries are missing! Please install the libraries before loading SSL pages.");
    EXPECT_EQ(Form->Memo1->toPlainText(), "");
    ExpectIdle();

    // An http:// address that only mentions https:// needs no TLS.
    Boxes.clear();
    ASSERT_NO_FATAL_FAILURE(
        OpenWebpage(QString::fromStdString(Typed("/page.html?next=https://x/"))));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->Memo1->toPlainText(), "<p>Write to mail@example.org</p>");
}

// No TLS simulation here (TearDown reset it), so a 301 from plain http to the HTTPS server is
// followed and its page is shown.
TEST_F(WindowDownloadTest, RedirectionToHttpsIsFollowed) {
    TLocalServer Https(TLocalServer::TKind::Https);
    Https.Routes().Get("/secure.html", [](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_content("secure page", "text/html");
    });
    Https.Start();
    TLocalServer Redirector;
    Redirector.Routes().Get("/go", [&](const httplib::Request&, httplib::Response& Reply) {
        Reply.set_redirect(Https.Url("/secure.html"), 301);
    });
    Redirector.Start();
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Redirector.Url("/go"))));
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join("\n").toStdString();
    EXPECT_EQ(Form->Memo1->toPlainText(), "secure page");
    ExpectIdle();
}

TEST_F(WindowDownloadTest, PageThatCannotBeSavedShowsTheWebpageError) {
    // A file size limit makes the write fail, even for root.
    sources::DownloadFolder();
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    // A 10-byte limit is smaller than the 33-byte page, so saving it must fail.
    Small.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &Small);
    // This is not wrapped in ASSERT_NO_FATAL_FAILURE, so the old limit is restored even if the
    // busy-state checks fail.
    OpenWebpage(QString::fromStdString(Typed("/page.html")));
    setrlimit(RLIMIT_FSIZE, &Old);
    EXPECT_EQ(BoxTexts(), QStringList{MsgWebpageError});
    // The system's own words for the failed write.
    ASSERT_EQ(Boxes.size(), 1u);
    // The detail ends with the system's text for the failed write, and no page text reaches the
    // source view.
    EXPECT_TRUE(Boxes[0].Detail.endsWith("File too large")) << Boxes[0].Detail.toStdString();
    EXPECT_EQ(Form->Memo1->toPlainText(), "");
    ExpectIdle();
}

TEST_F(WindowDownloadTest, PdfGoesThroughTheDocumentReader) {
    const std::size_t Before = SavedFiles();
    // The PDF body contains the address as text; finding it in Memo1 shows the document reader
    // extracted it.
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed("/files/report.pdf"))));
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join("\n").toStdString();
    EXPECT_TRUE(Form->Memo1->toPlainText().contains("Report from pdf@example.org"))
        << Form->Memo1->toPlainText().toStdString();
    ExpectIdle();
    // The reader deletes the file when it goes, just after its completion handler.
    EXPECT_TRUE(WaitFor([&] { return SavedFiles() == Before; }));
}

TEST_F(WindowDownloadTest, DocumentLinksWithAQueryGoThroughTheDocumentReader) {
    // Named by the path's extension, or by the server's media type when the path has none.
    for (const char* Path :
         {"/files/report.pdf?download=1", "/files/report.pdf#page=1", "/download.php?id=7"}) {
        // Boxes are cleared and the file count is re-read on each pass, so each path is judged on
        // its own.
        Boxes.clear();
        const std::size_t Before = SavedFiles();
        ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed(Path))));
        EXPECT_TRUE(Boxes.empty()) << Path << ": " << BoxTexts().join("\n").toStdString();
        EXPECT_TRUE(Form->Memo1->toPlainText().contains("Report from pdf@example.org"))
            << Path << ": " << Form->Memo1->toPlainText().left(200).toStdString();
        ExpectIdle();
        EXPECT_TRUE(WaitFor([&] { return SavedFiles() == Before; })) << Path;
    }
}

TEST_F(WindowDownloadTest, CompressedPageLandsDecoded) {
    // Memo1 must hold the decoded text, not the compressed bytes.
    ASSERT_NO_FATAL_FAILURE(OpenWebpage(QString::fromStdString(Typed("/gzip.html"))));
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join("\n").toStdString();
    EXPECT_EQ(Form->Memo1->toPlainText(), "<p>Packed for gzip@example.org</p>");
    ExpectIdle();
}

} // namespace
} // namespace harvix::shell
