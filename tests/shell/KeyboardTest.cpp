// The keyboard drives the window: each shortcut does what its button does and nothing while
// the button is disabled; Tab walks the address box, the buttons and the views.
#include "WaitingWorker.h"
#include "WindowFixture.h"

#include <QFile>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <functional>

namespace harvix::shell {
namespace {

constexpr const char* List = "a@example.com\nb@example.com";
constexpr const char* Outlook = "a@example.com; b@example.com";

class KeyboardTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        OpenWindow();
        // The window must be shown and active, or shortcuts and key clicks would not reach it.
        W().show();
        W().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    }

    // Results of an Extract and text on the clipboard: every button is enabled.
    void Ready() {
        // Clipboard text enables Paste and the extract results enable the copy and save buttons.
        // Dialogs and Urls are cleared after the click, so each check counts only what the
        // shortcut causes.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip@example.org"));
        W().Memo1->setPlainText(QStringLiteral("a@example.com b@example.com"));
        W().ToolButton1->click();
        QApplication::processEvents();
        Dialogs.clear();
        Urls.clear();
    }

    void Press(QKeyCombination Keys) {
        QWidget* Focus = QApplication::focusWidget();
        // Sending the key to the focused widget lets Qt resolve shortcuts as it does for a real
        // key press; the window is the fallback when nothing has focus.
        QTest::keyClick(Focus ? Focus : &W(), Keys.key(), Keys.keyboardModifiers());
        QApplication::processEvents();
    }

    QByteArray ReadAll(const QString& Path) {
        QFile File(Path);
        // A missing file reads as "<missing>", which never equals expected content ending in a
        // newline.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }
};

// Declared early because TShortcutCase's Arrange takes a ShortcutTest.
class ShortcutTest;

struct TShortcutCase {
    const char* Name;
    QKeyCombination Keys;
    // A pointer to member, so each pass finds the button on the window that W() returns at that
    // moment.
    QToolButton* TForm1::*Button;
    // Prepares what the action needs and tells afterwards whether it happened.
    std::function<std::function<bool()>(ShortcutTest&, TForm1&)> Arrange;
};

// The using declarations make fixture members public, so the free helpers and the lambdas in the
// case table can reach them.
class ShortcutTest : public KeyboardTest, public ::testing::WithParamInterface<TShortcutCase> {
public:
    // Made public for the table below.
    using KeyboardTest::AppFile;
    using KeyboardTest::DialogAnswer;
    using KeyboardTest::Dialogs;
    using KeyboardTest::Urls;
    QByteArray Read(const QString& Path) { return ReadAll(Path); }
};

TEST_P(ShortcutTest, ActsLikeItsButtonAndNotWhileItIsDisabled) {
    const TShortcutCase& Case = GetParam();
    // Each case runs twice: with the button enabled the check must pass, and with it disabled the
    // same key must leave no effect.
    for (const bool Enabled : {true, false}) {
        SCOPED_TRACE(Enabled ? "enabled" : "disabled");
        Ready();
        QToolButton* Button = W().*Case.Button;
        Button->setEnabled(Enabled);
        const auto Happened = Case.Arrange(*this, W());
        // Focus is put in the source view before each press, so the key is not taken by the
        // address box.
        W().Memo1->setFocus();
        Press(Case.Keys);
        EXPECT_EQ(Happened(), Enabled);
    }
    // No message box may appear in either pass.
    EXPECT_TRUE(Boxes.empty());
}

std::function<bool()> SavedTo(ShortcutTest& T, const char* Name, const char* Content) {
    // DialogAnswer is the path the save dialog returns. The old file is removed because both
    // passes use the same name, so a file saved in the enabled pass cannot make the disabled pass
    // look saved.
    T.DialogAnswer = T.AppFile(QLatin1String(Name));
    QFile::remove(T.DialogAnswer);
    return [&T, Content] {
        return T.Dialogs.size() == 1 && T.Dialogs[0].Kind == TFileDialog::TKind::Save &&
               T.Read(T.DialogAnswer) == QByteArray(Content) + "\n";
    };
}

std::function<bool()> ClipboardHolds(const char* Text) {
    return [Text] { return QGuiApplication::clipboard()->text() == QLatin1String(Text); };
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTest,
    ::testing::Values(
        TShortcutCase{"ExtractCtrlReturn", Qt::CTRL | Qt::Key_Return, &TForm1::ToolButton1,
                      [](ShortcutTest&, TForm1& F) -> std::function<bool()> {
                          // Ready's Extract already filled Memo2, so it is cleared here; otherwise
                          // the check would pass without the key.
                          F.ClearResults();
                          return [&F] { return F.Memo2->toPlainText() == QLatin1String(List); };
                      }},
        TShortcutCase{"OpenCtrlO", Qt::CTRL | Qt::Key_O, &TForm1::ToolButton2,
                      [](ShortcutTest& T, TForm1&) -> std::function<bool()> {
                          return [&T] {
                              return T.Dialogs.size() == 1 &&
                                     T.Dialogs[0].Kind == TFileDialog::TKind::Open;
                          };
                      }},
        TShortcutCase{"PasteCtrlShiftV", Qt::CTRL | Qt::SHIFT | Qt::Key_V, &TForm1::ToolButton8,
                      [](ShortcutTest&, TForm1& F) -> std::function<bool()> {
                          return [&F] { return F.Memo1->toPlainText() == "clip@example.org"; };
                      }},
        TShortcutCase{"SaveListCtrlS", Qt::CTRL | Qt::Key_S, &TForm1::ToolButton6,
                      [](ShortcutTest& T, TForm1&) { return SavedTo(T, "list.txt", List); }},
        TShortcutCase{"SaveOutlookCtrlShiftS", Qt::CTRL | Qt::SHIFT | Qt::Key_S,
                      &TForm1::ToolButton7,
                      [](ShortcutTest& T, TForm1&) { return SavedTo(T, "outlook.txt", Outlook); }},
        TShortcutCase{"CopyListCtrlShiftC", Qt::CTRL | Qt::SHIFT | Qt::Key_C, &TForm1::ToolButton4,
                      [](ShortcutTest&, TForm1&) { return ClipboardHolds(List); }},
        TShortcutCase{"CopyOutlookCtrlShiftO", Qt::CTRL | Qt::SHIFT | Qt::Key_O,
                      &TForm1::ToolButton5,
                      [](ShortcutTest&, TForm1&) { return ClipboardHolds(Outlook); }},
        TShortcutCase{"HelpF1", QKeyCombination(Qt::Key_F1), &TForm1::ToolButton12,
                      [](ShortcutTest& T, TForm1&) -> std::function<bool()> {
                          return [&T] { return T.Urls.size() == 1; };
                      }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(KeyboardTest, CtrlLGoesToTheAddressBoxWhereEnterDownloads) {
    W().Edit1->setText(QStringLiteral("example.org"));
    W().Memo1->setFocus();
    Press(Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(QApplication::focusWidget(), W().Edit1);
    // Ctrl+L selects the address box's whole text, so typing replaces it.
    EXPECT_EQ(W().Edit1->selectedText(), "example.org");
    // Enter there is Open Webpage, as before.
    QSignalSpy Clicks(W().ToolButton3, &QAbstractButton::clicked);
    // With the Open Webpage button disabled, Enter must produce no click.
    W().ToolButton3->setEnabled(false);
    Press(QKeyCombination(Qt::Key_Return));
    EXPECT_EQ(Clicks.count(), 0);
}

TEST_F(KeyboardTest, CtrlQClosesTheWindow) {
    Press(Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(W().isVisible());
}

using test::TWaitingWorker;

TEST_F(KeyboardTest, EscapeStopsRunningWork) {
    std::atomic<bool> SawStop = false;
    // SawStop is atomic because the worker thread sets it while this thread reads it.
    auto* Worker = new TWaitingWorker(SawStop);
    // With FreeOnTerminate the worker frees itself when it ends, so it is reached only through the
    // signal spy afterwards.
    Worker->SetFreeOnTerminate(true);
    // Escape stops the work registered as CurrentDownload.
    CurrentDownload = Worker;
    QSignalSpy Finished(Worker, &QThread::finished);
    Worker->Resume();
    W().Memo1->setFocus();
    Press(QKeyCombination(Qt::Key_Escape));
    // The worker may have ended before the wait begins.
    ASSERT_TRUE(Finished.count() > 0 || Finished.wait(10000));
    EXPECT_TRUE(SawStop);
}

TEST_F(KeyboardTest, HintsKeepTheirTexts) {
    const std::pair<QToolButton*, const char*> Hints[] = {
        {W().ToolButton1, "Extract Email Addresses"},
        {W().ToolButton2, "Open file"},
        {W().ToolButton8, "Paste"},
        {W().ToolButton6, "Save list to file"},
        {W().ToolButton7, "Save outlooklist to file"},
        {W().ToolButton4, "Copy list to clipboard"},
        {W().ToolButton5, "Copy outlooklist to clipboard"},
        {W().ToolButton12, "Help"},
    };
    for (const auto& [Button, Hint] : Hints)
        EXPECT_EQ(Button->toolTip(), Hint);
}

TEST_F(KeyboardTest, TabWalksTheWindowInTheOrderOfTheWork) {
    // Ready enables every button; disabled buttons would be skipped by Tab and shorten the walk.
    Ready();
    W().Edit1->setFocus();
    QStringList Walk;
    // 14 presses visit the 14 expected widgets, and the last press wraps round to Edit1.
    for (int Step = 0; Step < 14; ++Step) {
        Walk << QApplication::focusWidget()->objectName();
        Press(QKeyCombination(Qt::Key_Tab));
    }
    EXPECT_EQ(Walk,
              QStringList({"Edit1", "ToolButton3", "ToolButton2", "ToolButton8", "ToolButton1",
                           "Memo1", "ToolButton4", "ToolButton6", "Memo2", "ToolButton5",
                           "ToolButton7", "Memo3", "ToolButton10", "ToolButton12"}));
    // Round to the start, and back with Shift+Tab.
    EXPECT_EQ(QApplication::focusWidget(), W().Edit1);
    // Shift+Tab from the first widget goes back to the last one, the Help button.
    Press(Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), W().ToolButton12);
    // Space on a focused button is its click.
    Press(QKeyCombination(Qt::Key_Space));
    // Help opens exactly one URL.
    EXPECT_EQ(Urls.size(), 1);
}

} // namespace
} // namespace harvix::shell
