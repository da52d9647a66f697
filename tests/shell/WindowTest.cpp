// The main window: controls, texts, button states through start, busy, idle and Extract, the
// save actions, keys, Help, Stop, resize and the posted window messages.
#include "HandlerGuard.h"
#include "Language.h"
#include "WaitingWorker.h"
#include "WindowFixture.h"
#include "WindowMessages.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <atomic>

namespace harvix::shell {
namespace {

// Each test gets a fresh window from the fixture; W() reaches it, and Boxes, Panel and
// ButtonStates are the fixture's views on what it shows.
class WindowTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        OpenWindow();
    }

    // Runs Extract on Source the way a user would. UpdateExtractButton brings the button in line
    // with the new text before the click, because click() on a disabled button does nothing and
    // the test would then see no results.
    void Extract(const QString& Source) {
        W().Memo1->setPlainText(Source);
        W().UpdateExtractButton();
        W().ToolButton1->click();
    }
};

// findChild searches the whole child tree by objectName, so this also finds widgets nested in
// panels and splitters, and the toolbar buttons.
TEST_F(WindowTest, EveryControlCarriesItsFormName) {
    for (const char* Name :
         {"ToolBar1",    "Edit1",       "Mainpanel",    "Memo1",        "Splitter1",
          "Panel1",      "Panel2",      "Splitter2",    "Panel3",       "ToolBar2",
          "Label1",      "Memo2",       "ToolBar3",     "Label2",       "Memo3",
          "StatusBar1",  "OpenDialog1", "SaveDialog1",  "ToolButton1",  "ToolButton2",
          "ToolButton3", "ToolButton4", "ToolButton5",  "ToolButton6",  "ToolButton7",
          "ToolButton8", "ToolButton9", "ToolButton10", "ToolButton11", "ToolButton12"})
        EXPECT_NE(W().findChild<QObject*>(QLatin1String(Name)), nullptr) << Name;
}

// The exact sizes pin the layout: Edit1 is 30 pixels high with a 15-pixel font, and Splitter1
// neither collapses its panes nor redraws them while the handle is dragged.
TEST_F(WindowTest, CaptionSizesAndLayout) {
    EXPECT_EQ(W().windowTitle(), "Harvix 0.4");
    EXPECT_EQ(W().size(), QSize(862, 623));
    EXPECT_EQ(W().Label1->text(), " E-mail List");
    EXPECT_EQ(W().Label2->text(), " Outlook Format");
    EXPECT_EQ(W().Label1->size(), QSize(120, 30));
    EXPECT_EQ(W().ToolBar1->height(), 33);
    EXPECT_EQ(W().StatusBar1->Panel(0)->width(), 200);
    EXPECT_EQ(W().Splitter1->handleWidth(), 3);
    EXPECT_EQ(W().Memo1->minimumHeight(), 100);
    EXPECT_EQ(W().Panel1->minimumHeight(), 100);
    EXPECT_EQ(W().Panel2->minimumWidth(), 100);
    EXPECT_EQ(W().Panel3->minimumWidth(), 100);
    EXPECT_FALSE(W().Splitter1->childrenCollapsible());
    EXPECT_FALSE(W().Splitter1->opaqueResize());

    EXPECT_FALSE(W().Memo1->isReadOnly());
    EXPECT_TRUE(W().Memo2->isReadOnly());
    EXPECT_TRUE(W().Memo3->isReadOnly());
    EXPECT_EQ(W().Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(W().Memo2->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(W().Memo3->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(W().Edit1->font().pixelSize(), 15);
    EXPECT_EQ(W().Edit1->height(), 30);
}

// The window must be shown and exposed before the toolbar lays out its widgets; without that,
// widths and isVisible do not reflect the real toolbar.
TEST_F(WindowTest, ToolBarOrderHiddenButtonsAndAddressBoxWidth) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    QStringList Order;
    for (QAction* Action : W().ToolBar1->actions())
        Order << W().ToolBar1->widgetForAction(Action)->objectName();
    EXPECT_EQ(Order, QStringList({"ToolButton2", "ToolButton8", "ToolButton1", "ToolButton3",
                                  "ToolButton9", "Edit1", "ToolButton11", "ToolButton10",
                                  "ToolButton12"}));
    // Stop and Set Language sit in the toolbar order but stay hidden, so only six buttons take
    // room.
    EXPECT_FALSE(W().ToolButton9->isVisible());
    EXPECT_FALSE(W().ToolButton11->isVisible());
    // Six visible buttons at 31 pixels each take 186 pixels, so Edit1 gets 862 - 186 = 676.
    EXPECT_EQ(W().Edit1->width(), 676);

    // The six visible buttons sit side by side at 31-pixel steps, Edit1 fills the rest.
    const int Right = W().ToolButton12->geometry().right();
    // geometry().right() is x + width - 1, so adding one and matching the toolbar width shows Help
    // ends flush with the right edge.
    EXPECT_EQ(Right + 1, W().ToolBar1->width());
    EXPECT_EQ(W().ToolButton10->x() + 31, W().ToolButton12->x());

    // Edit1 keeps taking the width left over after 186 pixels. At 500 that is 314. At 186 and at
    // 100 nothing is left, so std::max keeps the expected width at 0.
    for (int Width : {1200, 500, 186, 100}) {
        W().resize(Width, 623);
        QApplication::processEvents();
        EXPECT_EQ(W().Edit1->width(), std::max(0, W().width() - 186)) << Width;
    }
}

// processEvents lets any focus change queued by showing the window take effect before the check.
TEST_F(WindowTest, ShownWindowFocusesTheAddressBox) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    QApplication::processEvents();
    EXPECT_EQ(W().focusWidget(), W().Edit1);
}

TEST_F(WindowTest, HintsFromTheTextTable) {
    const std::pair<QToolButton*, const char*> Hints[] = {
        {W().ToolButton2, "Open file"},
        {W().ToolButton8, "Paste"},
        {W().ToolButton1, "Extract Email Addresses"},
        {W().ToolButton3, "Open Webpage"},
        {W().ToolButton9, "Stop All Actions"},
        {W().ToolButton11, "Set Language"},
        {W().ToolButton10, "About"},
        {W().ToolButton12, "Help"},
        {W().ToolButton4, "Copy list to clipboard"},
        {W().ToolButton6, "Save list to file"},
        {W().ToolButton5, "Copy outlooklist to clipboard"},
        {W().ToolButton7, "Save outlooklist to file"},
    };
    for (const auto& [Button, Hint] : Hints)
        EXPECT_EQ(Button->toolTip(), Hint) << Button->objectName().toStdString();
}

// The globals must match character for character, including the misspelled "occured", since other
// tests compare box texts against these same strings.
TEST_F(WindowTest, AllFifteenTextsVerbatim) {
    const std::pair<const QString*, const char*> Texts[] = {
        {&MsgFileInUse,
         "File is in use! Please close the application using the file and try again."},
        {&MsgEnterAddress, "Please enter an address to continue."},
        {&MsgWebpageError, "An error occured while trying to access the webpage, please check "
                           "the address and internet connection."},
        {&MsgSslMissing,
         "SSL libraries are missing! Please install the libraries before loading SSL pages."},
        {&MsgParseError, "An error has occured while parsing the file, please make sure the "
                         "correct IFilters are installed!"},
        {&MsgOfficeX64, "Office X files are currently not supported on a 64bit OS, please "
                        "convert the file to Office 2003 format."},
        {&MsgFileNotFound, "File does not exist!"},
        {&MsgOpenError, "An error occured while opening the file!"},
        {&MsgCreateError, "Error creating file!"},
        {&TxtUniqueFound, "unique addresses found"},
        {&TxtIdle, "Idle"},
        {&TxtDownloading, "Downloading... Please wait"},
        {&TxtReading, "Reading contents..."},
        {&TxtExtracting, "Extracting e-mail addresses..."},
        {&LanguageCode, "EN"},
    };
    for (const auto& [Text, Expected] : Texts)
        EXPECT_EQ(*Text, QString::fromLatin1(Expected));
    // Applying them again changes nothing.
    SetDefaultLanguage(&W());
    EXPECT_EQ(MsgCreateError, "Error creating file!");
    EXPECT_EQ(W().ToolButton7->toolTip(), "Save outlooklist to file");
}

// Enabled states in the order 2, 8, 1, 3, 9, 11, 10, 12, 4, 6, 5, 7.
const std::vector<bool> AtStart = {true, false, false, true,  true,  true,
                                   true, true,  false, false, false, false};

// Both status panels are empty and no box has been shown before any action.
TEST_F(WindowTest, StateAtStart) {
    EXPECT_EQ(ButtonStates(), AtStart);
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(W().Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(W().Memo3->toPlainText().isEmpty());
    EXPECT_TRUE(W().Edit1->text().isEmpty());
    EXPECT_TRUE(Panel(0).isEmpty());
    EXPECT_TRUE(Panel(1).isEmpty());
    EXPECT_TRUE(Boxes.empty());
}

// With one address found, every button but Paste is enabled. Paste stays off because the clipboard
// is empty.
TEST_F(WindowTest, BusyDisablesTheSevenAndIdleRestoresThem) {
    Extract(QStringLiteral("a@example.com"));
    const std::vector<bool> Results = {true, false, true, true, true, true,
                                       true, true,  true, true, true, true};
    ASSERT_EQ(ButtonStates(), Results);

    W().BeginBusy();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The result buttons and Stop keep their states.
    EXPECT_EQ(ButtonStates(), std::vector<bool>({false, false, false, false, true, false, false,
                                                 false, true, true, true, true}));

    W().EndBusy();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Extract stays as BeginBusy left it; Paste follows the clipboard (empty here).
    EXPECT_EQ(ButtonStates(), std::vector<bool>({true, false, false, true, true, true, true, true,
                                                 true, true, true, true}));
    W().UpdateExtractButton();
    EXPECT_TRUE(W().ToolButton1->isEnabled());
}

// Paste's state after EndBusy follows the clipboard. The earlier test left it off with an empty
// clipboard; here the clipboard has text, so it comes back on.
TEST_F(WindowTest, EndBusyEnablesPasteExactlyWhenTheClipboardHasText) {
    QGuiApplication::clipboard()->setText(QStringLiteral("x@example.com"));
    QApplication::processEvents();
    W().BeginBusy();
    EXPECT_FALSE(W().ToolButton8->isEnabled());
    W().EndBusy();
    EXPECT_TRUE(W().ToolButton8->isEnabled());
}

struct TExtractCase {
    const char* Name;
    QString Source;
    QString List;
    QString Outlook;
    int Count;
};

TEST_F(WindowTest, ExtractFillsBothViewsAndTheCount) {
    const TExtractCase Cases[] = {
        {"TwoUniqueOfThree", "Mail a@example.com or B@Example.org,\nagain A@EXAMPLE.COM",
         "a@example.com\nb@example.org", "a@example.com; b@example.org", 2},
        {"NoAddress", "nothing to see here", "", "", 0},
        {"OnlyALineBreak", "\n", "", "", 0},
    };
    for (const TExtractCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Extract(Case.Source);
        EXPECT_EQ(W().Memo2->toPlainText(), Case.List);
        EXPECT_EQ(W().Memo3->toPlainText(), Case.Outlook);
        EXPECT_EQ(Panel(0), "Idle");
        // The count text is written even for zero finds, giving "0 unique addresses found".
        EXPECT_EQ(Panel(1), QString::number(Case.Count) + " unique addresses found");
        const bool Found = Case.Count > 0;
        EXPECT_EQ(W().ToolButton4->isEnabled(), Found);
        EXPECT_EQ(W().ToolButton6->isEnabled(), Found);
        EXPECT_EQ(W().ToolButton5->isEnabled(), Found);
        EXPECT_EQ(W().ToolButton7->isEnabled(), Found);
        // Extract leaves the source and the address box alone.
        EXPECT_EQ(W().Memo1->toPlainText(), Case.Source);
        EXPECT_TRUE(W().ToolButton1->isEnabled());
    }
}

// Two runs in a row: the second replaces the first run's two addresses rather than adding to them,
// and the count restarts at one.
TEST_F(WindowTest, ExtractTwiceDoesNotAccumulate) {
    W().Edit1->setText(QStringLiteral("example.org"));
    Extract(QStringLiteral("one@example.com two@example.com"));
    Extract(QStringLiteral("three@example.com"));
    EXPECT_EQ(W().Memo2->toPlainText(), "three@example.com");
    EXPECT_EQ(Panel(1), "1 unique addresses found");
    EXPECT_EQ(W().Edit1->text(), "example.org");
}

// In a 300-pixel window the 417-character line wraps. The plain-text layout reports its height in
// lines, so a height above one confirms the wrap.
TEST_F(WindowTest, AddressInALineWiderThanTheViewStaysWhole) {
    W().show();
    W().resize(300, 400);
    QApplication::processEvents();
    const QString Line = QString(400, QLatin1Char('x')) + QStringLiteral("/user@example.com");
    Extract(Line);
    ASSERT_GT(W().Memo1->document()->documentLayout()->documentSize().height(), 1);
    // Only the address survives. The run of x characters before the slash is not part of it, and
    // the wrap does not split it.
    EXPECT_EQ(W().Memo2->toPlainText(), "user@example.com");
}

// ClearResults resets only the result side: both result views, the count panel and the four result
// buttons. Source, address box and activity panel keep their values.
TEST_F(WindowTest, ClearResultsLeavesSourceAddressAndActivityText) {
    W().Edit1->setText(QStringLiteral("host"));
    Extract(QStringLiteral("a@example.com"));
    W().ClearResults();
    EXPECT_TRUE(W().Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(W().Memo3->toPlainText().isEmpty());
    EXPECT_TRUE(Panel(1).isEmpty());
    EXPECT_EQ(Panel(0), "Idle");
    EXPECT_EQ(W().Memo1->toPlainText(), "a@example.com");
    EXPECT_EQ(W().Edit1->text(), "host");
    for (QToolButton* Button : {W().ToolButton4, W().ToolButton5, W().ToolButton6, W().ToolButton7})
        EXPECT_FALSE(Button->isEnabled());
}

// keyClick sends a press and then a release. Extract turns on once text exists and off once
// Backspace empties the view.
TEST_F(WindowTest, TypingSettlesExtractAtKeyRelease) {
    QTest::keyClick(W().Memo1, Qt::Key_Q);
    EXPECT_TRUE(W().ToolButton1->isEnabled());
    QTest::keyClick(W().Memo1, Qt::Key_Backspace);
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(W().ToolButton1->isEnabled());

    // While busy too: typing enables Extract again.
    W().BeginBusy();
    // Typing re-enables Extract even between BeginBusy and EndBusy.
    QTest::keyClick(W().Memo1, Qt::Key_Z);
    EXPECT_TRUE(W().ToolButton1->isEnabled());
    W().EndBusy();
}

TEST_F(WindowTest, MouseReleaseInTheSourceViewSettlesExtract) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    W().Memo1->setPlainText(QStringLiteral("text"));
    // Busy disables Extract although the text stays.
    W().BeginBusy();
    EXPECT_FALSE(W().ToolButton1->isEnabled());
    // A mouse click in the viewport also settles Extract, bringing it back although busy had
    // turned it off.
    QTest::mouseClick(W().Memo1->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(W().ToolButton1->isEnabled());
    W().EndBusy();
}

// The test runs the same checks on the source view and both read-only result views.
TEST_F(WindowTest, CtrlASelectsAllInEachView) {
    for (QPlainTextEdit* View : {W().Memo1, W().Memo2, W().Memo3}) {
        SCOPED_TRACE(View->objectName().toStdString());
        View->setPlainText(QStringLiteral("first line\nsecond line"));
        for (Qt::KeyboardModifiers Held : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                           Qt::ControlModifier | Qt::ShiftModifier}) {
            View->moveCursor(QTextCursor::Start);
            QTest::keyClick(View, Qt::Key_A, Held);
            // Both Ctrl+A and Ctrl+Shift+A select all. selectedText returns the paragraph break as
            // U+2029 instead of a newline, hence the odd character in the expected text.
            EXPECT_EQ(View->textCursor().selectedText(),
                      QStringLiteral("first line\u2029second line"));
        }
    }
    // A without Ctrl changes nothing in a read-only view and types in the source view.
    W().Memo2->moveCursor(QTextCursor::Start);
    QTest::keyClick(W().Memo2, Qt::Key_A);
    EXPECT_EQ(W().Memo2->toPlainText(), "first line\nsecond line");
    W().Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(W().Memo1, Qt::Key_A);
    EXPECT_EQ(W().Memo1->toPlainText(), "first line\nsecond linea");
}

// While busy, Open Webpage is disabled, so Return in Edit1 must not produce a click at all.
TEST_F(WindowTest, EnterInTheAddressBoxClicksOpenWebpageOnlyWhileEnabled) {
    QSignalSpy Clicks(W().ToolButton3, &QAbstractButton::clicked);
    W().BeginBusy();
    QTest::keyClick(W().Edit1, Qt::Key_Return);
    EXPECT_EQ(Clicks.count(), 0);
    W().EndBusy();

    // An empty address box: Open Webpage asks for an address.
    QTest::keyClick(W().Edit1, Qt::Key_Return);
    EXPECT_EQ(Clicks.count(), 1);
    QTest::keyClick(W().Edit1, Qt::Key_Enter);
    EXPECT_EQ(Clicks.count(), 2);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().Text, "Please enter an address to continue.");

    // Other keys reach the box.
    QTest::keyClick(W().Edit1, Qt::Key_X);
    EXPECT_EQ(W().Edit1->text(), "x");
    EXPECT_EQ(Clicks.count(), 2);
}

// Both starting values are run to prove the key handling restores the earlier setting, whatever it
// was. The first recorded call always turns the beep off.
TEST_F(WindowTest, BeepIsOffWhileAKeyIsHeldAndComesBackAsItWas) {
    for (bool Before : {true, false}) {
        SCOPED_TRACE(Before);
        Beep = Before;
        BeepCalls.clear();
        QTest::keyPress(W().Memo1, Qt::Key_B);
        EXPECT_FALSE(Beep);
        QTest::keyRelease(W().Memo1, Qt::Key_B);
        EXPECT_EQ(Beep, Before);
        ASSERT_FALSE(BeepCalls.empty());
        EXPECT_FALSE(BeepCalls.front());
    }
    // Keys in the address box and in the window itself count as well.
    Beep = true;
    QTest::keyPress(W().Edit1, Qt::Key_C);
    EXPECT_FALSE(Beep);
    QTest::keyRelease(W().Edit1, Qt::Key_C);
    EXPECT_TRUE(Beep);
    // A key sent to the window itself, not to a child widget, switches the beep the same way.
    QTest::keyPress(&W(), Qt::Key_F5);
    EXPECT_FALSE(Beep);
    QTest::keyRelease(&W(), Qt::Key_F5);
    EXPECT_TRUE(Beep);
}

TEST_F(WindowTest, HelpOpensTheLocalHelpPage) {
    W().ToolButton12->click();
    // The help page is a local file under Folder(), opened as a file URL without any box.
    EXPECT_EQ(Urls, QStringList({QUrl::fromLocalFile(Folder() + "help/index.html").toString()}));
    EXPECT_TRUE(Boxes.empty());
}

using test::TWaitingWorker;

// The first click, with no worker set, must do nothing.
TEST_F(WindowTest, StopReachesARunningWorkerAndNeverAFreedOne) {
    // No worker at all.
    W().ToolButton9->click();

    std::atomic<bool> SawStop = false;
    auto* Worker = new TWaitingWorker(SawStop);
    // The worker frees itself once finished. The later checks show CurrentDownload then reads as
    // null, and a Stop click in that state must not reach the freed object.
    Worker->SetFreeOnTerminate(true);
    CurrentDownload = Worker;
    QSignalSpy Finished(Worker, &QThread::finished);
    Worker->Resume();
    W().ToolButton9Click();
    ASSERT_TRUE(Finished.wait(10000));
    EXPECT_TRUE(SawStop);

    // Once it has freed itself the global no longer reaches it.
    EXPECT_TRUE(QTest::qWaitFor([] { return CurrentDownload.isNull(); }, 10000));
    EXPECT_TRUE(CurrentDownload.isNull());
    W().ToolButton9Click();
}

TEST_F(WindowTest, AboutShowsTheBoxModally) {
    QString Shown;
    bool Visible = false;
    // A zero-delay timer fires only when an event loop runs. Since click() returns only after
    // accept(), the callback runs inside the About box's own loop, while the box is shown.
    QTimer::singleShot(0, [&] {
        Visible = Aboutform->isVisible();
        Shown = Aboutform->Label1->text();
        Aboutform->accept();
    });
    W().ToolButton10->click();
    EXPECT_TRUE(Visible);
    EXPECT_TRUE(Shown.startsWith(QStringLiteral("Harvix Version "))) << Shown.toStdString();
    EXPECT_FALSE(Aboutform->isVisible());
}

// Each message is posted to the window, then handled during processEvents, giving exactly one
// error box with the matching text.
TEST_F(WindowTest, PostedWindowMessagesReachTheirHandlers) {
    const std::pair<int, const char*> Messages[] = {
        {platform::WM_DOWNLOAD_ERROR,
         "An error occured while trying to access the webpage, please check "
         "the address and internet connection."},
        {platform::WM_SSL_MISSING,
         "SSL libraries are missing! Please install the libraries before loading SSL pages."},
        {platform::WM_FILTER_ERROR,
         "An error has occured while parsing the file, please make sure the "
         "correct IFilters are installed!"},
    };
    for (const auto& [Message, Text] : Messages) {
        Boxes.clear();
        platform::PostWindowMessage(platform::TWindowHandle(&W()), Message);
        QApplication::processEvents();
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Caption, "Error");
        EXPECT_EQ(Boxes[0].Text, QString::fromLatin1(Text));
    }
    // A value no handler knows is ignored.
    Boxes.clear();
    // A value no handler knows is dropped without any box.
    platform::PostWindowMessage(platform::TWindowHandle(&W()), platform::WM_USER + 99);
    QApplication::processEvents();
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(WindowTest, UncaughtFailureGoesToTheApplicationBox) {
    // RunGuarded turns the escaping exception into one application box with the "Harvix" caption
    // and a full stop added to the message.
    RunGuarded([] { throw std::runtime_error("Disk on fire"); });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Harvix");
    EXPECT_EQ(Boxes[0].Icon, platform::TMessageIcon::Error);
    EXPECT_EQ(Boxes[0].Text, "Disk on fire.");
    // The window goes on.
    Extract(QStringLiteral("ok@example.com"));
    EXPECT_EQ(W().Memo2->toPlainText(), "ok@example.com");
}

class SaveTest : public WindowTest {
protected:
    QByteArray ReadAll(const QString& Path) {
        QFile File(Path);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }
};

// DialogAnswer is what the fake save dialog returns. Dialogs records each dialog's kind, filter,
// default extension and starting folder.
TEST_F(SaveTest, EachButtonSavesItsViewThroughTheSaveDialog) {
    Extract(QStringLiteral("a@example.com b@example.com"));
    const std::pair<QToolButton*, QByteArray> Buttons[] = {
        {W().ToolButton6, "a@example.com\nb@example.com\n"},
        {W().ToolButton7, "a@example.com; b@example.com\n"},
    };
    for (const auto& [Button, Content] : Buttons) {
        SCOPED_TRACE(Button->objectName().toStdString());
        Dialogs.clear();
        // A name typed without an extension gets .txt.
        DialogAnswer = AppFile(Button->objectName());
        Button->click();
        ASSERT_EQ(Dialogs.size(), 1u);
        EXPECT_EQ(Dialogs[0].Kind, TFileDialog::TKind::Save);
        EXPECT_EQ(Dialogs[0].Filter, "Text Files|*.txt");
        EXPECT_EQ(Dialogs[0].DefaultExt, "txt");
        EXPECT_EQ(Dialogs[0].InitialDir, Folder());
        // The list is saved one address per line and the Outlook text on one line, each ending in
        // a newline.
        EXPECT_EQ(ReadAll(DialogAnswer + ".txt"), Content);
        EXPECT_EQ(W().SaveDialog1->FileName, DialogAnswer + ".txt");
    }
    EXPECT_TRUE(Boxes.empty());
}

// The old content is longer than the new, so a left-over tail would show if the file were written
// over without being truncated first.
TEST_F(SaveTest, ExistingFileIsReplacedWithoutAQuestion) {
    Extract(QStringLiteral("new@example.com"));
    DialogAnswer = AppFile(QStringLiteral("list.txt"));
    QFile Old(DialogAnswer);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old content that is longer than the new one\n");
    Old.close();
    W().ToolButton6->click();
    EXPECT_EQ(ReadAll(DialogAnswer), "new@example.com\n");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SaveTest, UnwritableTargetShowsCreateErrorAndCancelDoesNothing) {
    Extract(QStringLiteral("a@example.com"));
    // None of the parent folders exist, so the file cannot be created and the save shows the
    // create error.
    DialogAnswer = AppFile(QStringLiteral("no/such/folder/list.txt"));
    W().ToolButton6->click();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Error");
    EXPECT_EQ(Boxes[0].Icon, platform::TMessageIcon::Error);
    EXPECT_EQ(Boxes[0].Text, "Error creating file!");

    // A folder in place of the file.
    Boxes.clear();
    DialogAnswer = AppFile(QStringLiteral("taken.txt"));
    // A folder with the target's name blocks the Outlook save in the same way.
    ASSERT_TRUE(QDir().mkdir(DialogAnswer));
    W().ToolButton7->click();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Error creating file!");

    Boxes.clear();
    // An empty answer stands for a cancelled dialog: nothing is written and no box appears.
    DialogAnswer.clear();
    W().ToolButton6->click();
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
} // namespace harvix::shell
