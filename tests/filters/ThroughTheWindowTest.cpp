// The plugins behind the real window: Open File on a document fills the source view through
// the registry hive and the plugin; Extract then lists its addresses.
#include "Language.h"
#include "OSInfo.h"
#include "PlatformTestHooks.h"
#include "PluginHarness.h"
#include "SourcesTestHooks.h"
#include "SystemFolder.h"
#include "TestFolder.h"
#include "WindowFixture.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::shell {
namespace {

// Opens the real main window with the build's application folder set as the system folder, so Open
// File goes through the shipped registry hive and plugins.
class ThroughTheWindow : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The build's application folder: its registry/ and filters/ as shipped.
        platform::SetSystemFolder(filters::test::AppDir());
        // Forces the 64-bit OS check to answer false. TearDown clears the override by passing an
        // empty function.
        sources::SetIs64BitOSAnswerForTesting([] { return false; });
        OpenWindow();
    }
    void TearDown() override {
        // Waits for any read still running before the window is torn down and the hooks are reset.
        WaitIdle();
        WindowFixture::TearDown();
        sources::SetIs64BitOSAnswerForTesting({});
        platform::SetSystemFolder("");
    }
    bool WaitIdle() {
        // Idle means the window is gone, or neither a filter nor a document stream is active. It
        // waits up to 30 seconds.
        return QTest::qWaitFor([this] { return !Window || (!CurrentFilter && !DocumentStream); },
                               30000);
    }
    // Opens a fixture as a user would and returns the source view's text once the read has
    // finished.
    QString Open(const std::string& Fixture) {
        W().OpenInputFile(QString::fromStdString(filters::test::FixturePath(Fixture)), false);
        EXPECT_TRUE(WaitIdle());
        return W().Memo1->toPlainText();
    }
};

TEST_F(ThroughTheWindow, DocumentsOfEachPluginFillTheSourceView) {
    struct Case {
        const char* Fixture;
        const char* Line;
    };
    // One fixture per plugin, each with a line whose tabs and newlines check the layout in the
    // source view as well as the words.
    for (const Case& C : {Case{"letter.pdf", "Second page: page.two@example.com"},
                          Case{"letter.docx", "Captain\ncaptain@example.org\n"},
                          Case{"crew.xlsx", "Alice\talice@example.com\n"},
                          Case{"letter.doc", "Footnote reader footnote@example.org"},
                          Case{"talk.ppt", "Slide contact slide.one@example.com\n"},
                          Case{"letter.odt", "Captain\tcaptain@example.org"},
                          Case{"remarks.rtf", "Café owner café@example.com"},
                          Case{"letter.epub", "write to the editor editor@example.org"}}) {
        const QString Source = Open(C.Fixture);
        EXPECT_TRUE(Source.contains(QString::fromUtf8(C.Line))) << C.Fixture << "\n"
                                                                << Source.toStdString();
        // Boxes collects the message boxes shown, and a successful open must show none.
        EXPECT_TRUE(Boxes.empty()) << C.Fixture;
    }
}

TEST_F(ThroughTheWindow, ExtractListsTheAddressesOfAnOpenedDocument) {
    Open("talk.pptx");
    // Extract must be enabled once the document is open; clicking it fills the second view with
    // one address per line.
    ASSERT_TRUE(W().ToolButton1->isEnabled());
    W().ToolButton1->click();
    const QStringList List = W().Memo2->toPlainText().split('\n', Qt::SkipEmptyParts);
    for (const char* Address : {"slide.one@example.com", "notes@example.org", "speaker@example.net",
                                "results@example.org"})
        EXPECT_TRUE(List.contains(Address)) << Address;
    // Exactly these four addresses, with no extra line.
    EXPECT_EQ(List.size(), 4);
}

TEST_F(ThroughTheWindow, AMailFileIsReadAndExtracted) {
    const harvix::test::TTestFolder Scratch;
    const std::filesystem::path Mail = Scratch.Path() / "message.eml";
    // The soft line break "=" at the end of a line joins "soft.break" and "@example.org" into one
    // address. The Message-ID is not extracted.
    std::ofstream(Mail) << "From: =?UTF-8?Q?Z=C3=B6e?= <zoe@example.com>\n"
                           "Message-ID: <id.1@mail.example.com>\n"
                           "Content-Type: text/plain; charset=utf-8\n"
                           "Content-Transfer-Encoding: quoted-printable\n\n"
                           "Write to soft.break=\n@example.org\n";
    W().OpenInputFile(QString::fromStdString(Mail.string()), false);
    EXPECT_TRUE(WaitIdle());
    EXPECT_TRUE(W().Memo1->toPlainText().contains(QString::fromUtf8("From: Zöe <zoe@example.com>")))
        << W().Memo1->toPlainText().toStdString();
    W().ToolButton1->click();
    EXPECT_EQ(W().Memo2->toPlainText().split('\n', Qt::SkipEmptyParts),
              (QStringList{"zoe@example.com", "soft.break@example.org"}));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(ThroughTheWindow, AProtectedDocumentEndsInTheParseErrorBox) {
    W().Memo1->setPlainText("old source");
    // The old source text is replaced by an empty one, and exactly one error box shows the parse
    // message.
    EXPECT_EQ(Open("locked.pdf"), QString());
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Error");
    EXPECT_EQ(Boxes[0].Text, MsgParseError);
}

TEST_F(ThroughTheWindow, AFifoNamedLikeADocumentEndsInTheParseErrorBoxNotInAHang) {
    const test::TTestFolder Folder;
    const std::filesystem::path Fifo = Folder.Path() / "fifo.pdf";
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    W().OpenInputFile(QString::fromStdString(Fifo.string()), false);
    const bool Idle = WaitIdle();
    if (!Idle) {
        // Let the reader go so that the test can end.
        close(open(Fifo.c_str(), O_WRONLY));
        WaitIdle();
    }
    // Idle was taken before any unblocking, so a window that only became idle after the writer
    // opened the FIFO still fails here.
    ASSERT_TRUE(Idle) << "the window stayed busy on the FIFO";
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, MsgParseError);
}

} // namespace
} // namespace harvix::shell
