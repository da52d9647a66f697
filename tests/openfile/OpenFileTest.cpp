// Opening files in the real window: the dialog, the three guards, the plain branch, the
// document branch over a fake filter plugin, delete-after, busy and idle, and the parse-error
// box in both arrival orders.
#include "OpenFileFixture.h"

#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix::shell {
namespace {

using OpenFileTest = OpenFileFixture;

TEST_F(OpenFileTest, DialogOffersItsEntriesAndCancelChangesNothing) {
    FillWindow();
    // An empty answer is how the dialog reports Cancel.
    DialogAnswer.clear();
    W().ToolButton2->click();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Kind, TFileDialog::TKind::Open);
    // Pairs of description and pattern, separated by |, with All files last.
    EXPECT_EQ(Dialogs[0].Filter,
              "All Supported Formats|*.txt;*.html;*.htm;*.xml;*.php;*.js;*.pdf;*.doc;*.xls;*.ppt;"
              "*.pps;*.docx;*.xlsx;*.pptx;*.ppsx;*.eml;*.mbox;*.odt;*.ods;*.odp;*.rtf;*.epub|"
              "Text/HTML|*.txt;*.html;*.htm;*.xml;*.php;*.js|"
              "PDF|*.pdf|Office Files|*.doc;*.xls;*.ppt;*.pps;*.docx;*.xlsx;*.pptx;*.ppsx|"
              "Mail, OpenDocument, RTF, EPUB|*.eml;*.mbox;*.odt;*.ods;*.odp;*.rtf;*.epub|"
              "All files|*");
    EXPECT_EQ(W().OpenDialog1->FilterIndex, 1);
    ExpectWindowUnchanged();
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(OpenFileTest, ChosenFileIsOpenedKeptAndRemembered) {
    DialogAnswer = File("list.txt", "a@b.de\n");
    W().ToolButton2->click();
    ExpectIdleWith("a@b.de\n");
    // The dialog remembers the chosen name, and a file opened from the dialog is kept.
    EXPECT_EQ(W().OpenDialog1->FileName, DialogAnswer);
    EXPECT_TRUE(Exists(DialogAnswer));
}

TEST_F(OpenFileTest, MissingFileTellsTheUserOnlyWhenChosen) {
    FillWindow();
    const QString Missing = QString::fromStdString((Files.Path() / "gone.txt").string());
    W().OpenInputFile(Missing, false);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgFileNotFound});
    ExpectWindowUnchanged();
    Boxes.clear();
    // With the delete flag set, as for a download, a missing file or an empty path opens nothing
    // and shows no box.
    W().OpenInputFile(Missing, true);
    W().OpenInputFile(QString(), true); // a download that saved nothing
    EXPECT_TRUE(Boxes.empty());
    ExpectWindowUnchanged();
    // A folder is treated like a file that is not there.
    W().OpenInputFile(QString::fromStdString(Files.Path().string()), false); // a folder
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgFileNotFound});
}

TEST_F(OpenFileTest, OfficeXOnA64BitSystemIsRefusedCaseSensitively) {
    sources::SetIs64BitOSAnswerForTesting([] { return true; });
    FillWindow();
    const QString Docx = File("letter.docx", "PK");
    W().OpenInputFile(Docx, true);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgOfficeX64});
    ExpectWindowUnchanged();
    EXPECT_TRUE(Exists(Docx)); // refused files are not deleted
    Boxes.clear();
    // .ppsx is refused as well, also when the delete flag is not set.
    W().OpenInputFile(File("show.ppsx", "PK"), false);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgOfficeX64});
    Boxes.clear();
    // Upper case is in neither table: the raw bytes go to the view.
    W().OpenInputFile(File("letter.DOCX", std::string("PK\x03\x04zz\0tail", 11)), false);
    EXPECT_TRUE(Boxes.empty());
    // The view ends at the NUL byte, so tail never shows.
    ExpectIdleWith("PK\x03\x04zz");
}

TEST_F(OpenFileTest, OfficeXOnA32BitSystemGoesToTheReader) {
    sources::SetIs64BitOSAnswerForTesting([] { return false; });
    W().OpenInputFile(File("letter.docx", "PK"), false);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Boxes.empty());
    // The fixture's default script arrives as two lines of text.
    ExpectIdleWith("Write to ann@example.org\nthanks");
}

TEST_F(OpenFileTest, FailingSystemQueryAbandonsTheOpening) {
    // A throwing system query shows its message, with a full stop added, under the caption Harvix,
    // and nothing of the opening happens.
    sources::SetIs64BitOSAnswerForTesting(
        []() -> bool { throw std::runtime_error("Bad process handle"); });
    FillWindow();
    DialogAnswer = File("letter.docx", "PK");
    W().ToolButton2->click();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Harvix");
    EXPECT_EQ(Boxes[0].Text, "Bad process handle.");
    ExpectWindowUnchanged();
}

TEST_F(OpenFileTest, FileLockedByAnotherProcessIsInUse) {
    FillWindow();
    const QString Path = File("held.txt", "a@b.de");
    int Ready[2], Release[2];
    ASSERT_EQ(pipe(Ready), 0);
    ASSERT_EQ(pipe(Release), 0);
    // The child holds an exclusive flock on the file. Ready tells the parent the lock is taken,
    // and Release stays open until OpenInputFile has returned, so the lock lasts through the whole
    // attempt.
    const pid_t Child = fork();
    if (Child == 0) {
        close(Ready[0]);
        close(Release[1]);
        const int Fd = open(Path.toStdString().c_str(), O_RDONLY);
        flock(Fd, LOCK_EX);
        (void)!write(Ready[1], "1", 1);
        char Byte;
        (void)!read(Release[0], &Byte, 1);
        // _exit leaves the forked copy without running the test process's exit handlers.
        _exit(0);
    }
    close(Ready[1]);
    close(Release[0]);
    char Byte;
    ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
    W().OpenInputFile(Path, true);
    close(Release[1]);
    waitpid(Child, nullptr, 0);
    close(Ready[0]);
    // The box is already there when OpenInputFile returns, and the locked file survives the delete
    // flag.
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgFileInUse});
    ExpectWindowUnchanged();
    EXPECT_TRUE(Exists(Path));
}

// Shown is the source view's expected text after opening a file named FileName that holds Bytes.
struct TPlainCase {
    const char* Name;
    std::string FileName;
    std::string Bytes;
    QString Shown;
};

TEST_F(OpenFileTest, PlainBranchShowsTheText) {
    // A lone CR, LF and CRLF each become one break, and text stops at a NUL. An upper-case
    // extension takes the plain branch. Bytes that are not UTF-8 are read as Windows-1252. UTF-16
    // is recognised with or without its byte-order mark.
    const TPlainCase Cases[] = {
        {"LineBreaks", "page.html", "a\rb\nc\r\nd", "a\nb\nc\nd"},
        {"Empty", "empty.txt", "", ""},
        {"NoExtension", "README", "x@y.de", "x@y.de"},
        {"UpperCasePdfIsPlain", "REPORT.PDF", std::string("%PDF-1.4\0binary", 15), "%PDF-1.4"},
        {"Windows1252", "old.txt", "caf\xE9", QString::fromUtf8("caf\xC3\xA9")},
        // Decided line by line: one line in each encoding.
        {"MixedLines", "mixed.txt", "caf\xE9\nt\xC3\xA9",
         QString::fromUtf8("caf\xC3\xA9\nt\xC3\xA9")},
        {"Utf16WithoutMark", "bare.txt", std::string("a\0@\0b\0.\0d\0e\0", 12), "a@b.de"},
        {"Utf16", "wide.txt",
         std::string("\xFF\xFE"
                     "a\0@\0b\0.\0d\0e\0",
                     14),
         "a@b.de"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The pre-filled list and address field show that every open clears both.
        W().Memo2->setPlainText("old list");
        W().Edit1->setText("typed");
        W().OpenInputFile(File(Case.FileName, Case.Bytes), false);
        EXPECT_TRUE(Boxes.empty());
        ExpectIdleWith(Case.Shown);
        EXPECT_FALSE(W().ToolButton4->isEnabled());
    }
}

// A Windows-1252 name is read as the word it is, so no address is cut out of it.
TEST_F(OpenFileTest, Windows1252NameGivesNoPieceOfItself) {
    W().OpenInputFile(File("names.txt", "m\xFCller@example.de\r\nd@example.de"), false);
    W().ToolButton1->click();
    // The result is checked right after the click, so Extract on this small text has finished
    // before click returns.
    EXPECT_EQ(W().Memo2->toPlainText(), "d@example.de");
}

TEST_F(OpenFileTest, PlainBranchDeletesOnlyAfterASuccessfulLoad) {
    const QString Kept = File("kept.txt", "a@b.de");
    W().OpenInputFile(Kept, false);
    EXPECT_TRUE(Exists(Kept));
    const QString Downloaded = File("page.php", "a@b.de");
    W().OpenInputFile(Downloaded, true);
    // Removal has happened by the time OpenInputFile returns, as the plain branch loads before
    // returning.
    EXPECT_FALSE(Exists(Downloaded));
    ExpectIdleWith("a@b.de");
}

TEST_F(OpenFileTest, PlainLoadFailureEmptiesTheView) {
    W().Memo1->setPlainText("old source");
    W().OpenInputFile("/proc/self/mem", true); // opens, but reading it fails
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgOpenError});
    EXPECT_TRUE(Boxes[0].Detail.contains("/proc/self/mem")); // the cause, under the text
    // The old source is gone: a failed load leaves the view empty.
    ExpectIdleWith("");
}

TEST_F(OpenFileTest, DocumentBranchIsBusyUntilTheReaderIsDone) {
    const QString Pdf = File("report.pdf", "%PDF");
    // Results are cleared first, so the empty view after the call shows the reader has not
    // delivered yet.
    W().ClearResults();
    W().OpenInputFile(Pdf, false);
    // Busy at once: the reader runs on its own thread.
    EXPECT_FALSE(W().ToolButton2->isEnabled());
    EXPECT_FALSE(W().ToolButton3->isEnabled());
    EXPECT_EQ(Panel(0), TxtReading);
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Boxes.empty());
    ExpectIdleWith("Write to ann@example.org\nthanks");
    // Without the delete flag, the document stays after reading.
    EXPECT_TRUE(Exists(Pdf));
    W().ToolButton9->click(); // Stop with nothing running changes nothing
    ExpectIdleWith("Write to ann@example.org\nthanks");
}

TEST_F(OpenFileTest, DocumentBranchDeletesAfterTheReadEitherWay) {
    const QString Good = File("good.pdf", "%PDF");
    W().OpenInputFile(Good, true);
    ASSERT_TRUE(WaitIdle());
    // qWait(0) lets posted events run; deletion can come after the reader's end, so the file's
    // removal is polled.
    QTest::qWait(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Exists(Good); }, 5000));

    // A failing init still removes the downloaded file.
    setenv("HARVIX_FAKE_FILTER", "init=80004005", 1);
    const QString Bad = File("bad.pdf", "%PDF");
    W().OpenInputFile(Bad, true);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Exists(Bad); }, 5000));
}

// The box keeps its text; the reader's cause stands in its details.
TEST_F(OpenFileTest, ReaderFailureGivesOneParseErrorBoxWithItsCauseAndAnEmptyView) {
    const struct {
        const char* Script;
        const char* Cause;
    } Cases[] = {
        {"getclass=fail", "the filter plugin does not provide its filter"},
        {"init=8004170B", "the document is protected by a password"},
        {"chunks=T:a,X:plugin fell over", "the reading failed: plugin fell over"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Script);
        // Boxes are reset per case, so each case must produce exactly one box of its own.
        Boxes.clear();
        setenv("HARVIX_FAKE_FILTER", Case.Script, 1);
        W().OpenInputFile(File("report.pdf", "%PDF"), false);
        ASSERT_TRUE(WaitIdle());
        QTest::qWait(50); // the posted message, whichever came first
        QCoreApplication::sendPostedEvents(&W());
        EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgParseError});
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes.front().Detail, QString::fromUtf8(Case.Cause));
        ExpectIdleWith("");
    }
}

TEST_F(OpenFileTest, UnregisteredDocumentTypeFails) {
    W().OpenInputFile(File("sheet.xls", "xls"), false);
    ASSERT_TRUE(WaitIdle());
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(&W());
    EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgParseError});
    ASSERT_EQ(Boxes.size(), 1u);
    // FilterHive registers no handler for .xls, so the document reader reports that no filter is
    // registered.
    EXPECT_EQ(Boxes.front().Detail, "no document filter is registered for this file type");
    ExpectIdleWith("");
}

// The two answers to a failed read, driven in each order as the event loop may deliver them.
TEST_F(OpenFileTest, ParseErrorAndCompletionInEitherOrderEndAlike) {
    for (const bool MessageFirst : {true, false}) {
        SCOPED_TRACE(MessageFirst ? "message first" : "completion first");
        Boxes.clear();
        W().Memo1->setPlainText("stale");
        // Sets up by hand what an open in the document branch leaves behind: a stream, the busy
        // state and the reading status.
        DocumentStream = std::make_unique<sources::TMemoryStream>();
        W().BeginBusy();
        W().StatusBar1->SetPanelText(0, TxtReading);
        const auto Message = [&] {
            QCoreApplication::postEvent(
                &W(), new platform::TWindowMessageEvent(platform::WM_FILTER_ERROR));
            // sendPostedEvents delivers the error message at once, setting its place before or
            // after DocumentReadDone.
            QCoreApplication::sendPostedEvents(&W());
        };
        if (MessageFirst)
            Message();
        // DocumentReadDone is given no result, as after a failed read.
        W().DocumentReadDone(nullptr);
        if (!MessageFirst)
            Message();
        EXPECT_EQ(BoxTexts(), std::vector<QString>{MsgParseError});
        // In either order the outcome is the same: one box, the stream released, the idle state,
        // and an empty view with Extract disabled.
        EXPECT_EQ(DocumentStream, nullptr);
        EXPECT_TRUE(W().ToolButton2->isEnabled());
        EXPECT_EQ(Panel(0), TxtIdle);
        EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
        EXPECT_FALSE(W().ToolButton1->isEnabled());
    }
}

TEST_F(OpenFileTest, DocumentTextWithCarriageReturnsAndNul) {
    // Traced: the script text comes out as a, b and cd on three lines. The lone %000D and the
    // %000D%000A pair each give one break, c|d joins with nothing between, and %0000 drops
    // everything after it.
    setenv("HARVIX_FAKE_FILTER", "chunks=T:a%000Db%000D%000Ac|d%0000hidden", 1);
    W().OpenInputFile(File("x.pdf", "%PDF"), false);
    ASSERT_TRUE(WaitIdle());
    ExpectIdleWith("a\nb\ncd");
}

} // namespace
} // namespace harvix::shell
