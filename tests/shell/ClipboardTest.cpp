// Paste follows whether the clipboard offers text, from start to exit; Paste and the copy
// buttons.
#include "WindowFixture.h"

#include <QMimeData>
#include <QTest>

namespace harvix::shell {
namespace {

class ClipboardTest : public test::WindowFixture {
protected:
    // Events are processed after each change, so the window's reaction to the clipboard signal has
    // happened before the checks run.
    static void SetClipboardText(const QString& Text) {
        QGuiApplication::clipboard()->setText(Text);
        QApplication::processEvents();
    }
    static void SetClipboardImageOnly() {
        // The data carries only an image, so the clipboard offers no text; the clipboard takes
        // ownership of Data.
        auto* Data = new QMimeData;
        QImage Picture(4, 4, QImage::Format_RGB32);
        Picture.fill(Qt::red);
        Data->setImageData(Picture);
        QGuiApplication::clipboard()->setMimeData(Data);
        QApplication::processEvents();
    }
};

// The state is read when each window opens. With text on the clipboard Paste starts enabled, and a
// later window opened with only an image starts disabled, whatever the closed window had.
TEST_F(ClipboardTest, PasteAtStartFollowsTheClipboard) {
    SetClipboardText(QStringLiteral("x@example.com"));
    OpenWindow();
    EXPECT_TRUE(ClipboardHasText);
    EXPECT_TRUE(W().ToolButton8->isEnabled());
    CloseWindow();

    SetClipboardImageOnly();
    OpenWindow();
    EXPECT_FALSE(ClipboardHasText);
    EXPECT_FALSE(W().ToolButton8->isEnabled());
}

TEST_F(ClipboardTest, ChangesElsewhereSwitchPasteAlsoWhileBusy) {
    OpenWindow();
    EXPECT_FALSE(W().ToolButton8->isEnabled());
    SetClipboardText(QStringLiteral("text"));
    EXPECT_TRUE(W().ToolButton8->isEnabled());
    SetClipboardImageOnly();
    EXPECT_FALSE(W().ToolButton8->isEnabled());

    // Paste keeps following the clipboard while the window is busy, and EndBusy leaves it as the
    // clipboard last set it.
    W().BeginBusy();
    SetClipboardText(QStringLiteral("text while busy"));
    EXPECT_TRUE(W().ToolButton8->isEnabled());
    W().EndBusy();
    EXPECT_TRUE(W().ToolButton8->isEnabled());
}

TEST_F(ClipboardTest, PasteReplacesTheSourceAndClearsResults) {
    OpenWindow();
    W().Memo1->setPlainText(QStringLiteral("old a@example.com"));
    W().UpdateExtractButton();
    // The Extract step first creates results and enables the copy button, so it is clear that
    // Paste clears them.
    W().ToolButton1->click();
    ASSERT_TRUE(W().ToolButton4->isEnabled());

    SetClipboardText(QStringLiteral("pasted b@example.org"));
    W().ToolButton8->click();
    EXPECT_EQ(W().Memo1->toPlainText(), "pasted b@example.org");
    EXPECT_TRUE(W().Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(W().Memo3->toPlainText().isEmpty());
    // Paste also empties the second status panel and disables copying, while Extract stays enabled
    // because the source now has text.
    EXPECT_TRUE(W().StatusBar1->PanelText(1).isEmpty());
    EXPECT_FALSE(W().ToolButton4->isEnabled());
    EXPECT_TRUE(W().ToolButton1->isEnabled());
}

TEST_F(ClipboardTest, PasteWithoutTextLeavesTheSourceEmpty) {
    OpenWindow();
    W().Memo1->setPlainText(QStringLiteral("old"));
    SetClipboardImageOnly();
    // The handler is called directly because Paste is disabled without clipboard text, and click()
    // does nothing on a disabled button.
    W().ToolButton8Click();
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
    // With the source emptied, Extract has nothing to work on and is disabled.
    EXPECT_FALSE(W().ToolButton1->isEnabled());
}

TEST_F(ClipboardTest, CopyButtonsPutTheWholeViewOnTheClipboard) {
    OpenWindow();
    W().Memo1->setPlainText(QStringLiteral("a@example.com b@example.com"));
    W().UpdateExtractButton();
    W().ToolButton1->click();
    // A selection does not narrow the copy.
    W().Memo2->moveCursor(QTextCursor::Start);
    W().Memo2->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);

    W().ToolButton4->click();
    // Processing events lets the clipboard change reach the window, which enables Paste.
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a@example.com\nb@example.com");
    EXPECT_TRUE(W().ToolButton8->isEnabled());

    W().ToolButton5->click();
    // The second copy button gives the addresses joined by "; " rather than one per line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a@example.com; b@example.com");

    // Copy list, then Paste: the list becomes the source.
    W().ToolButton4->click();
    QApplication::processEvents();
    // The pasted list overwrites the source, turning the list back into input.
    W().ToolButton8->click();
    EXPECT_EQ(W().Memo1->toPlainText(), "a@example.com\nb@example.com");
}

// A change that reached the destroyed window would be a use after free: the sanitizer build
// is what catches that part; the next window shows the chain still works.
TEST_F(ClipboardTest, ClosedWindowLeavesTheClipboardToTheNextOneUnderSanitizer) {
    OpenWindow();
    CloseWindow();
    SetClipboardText(QStringLiteral("after close"));
    // Both changes happen with no window open, so nothing of the closed window may still react to
    // them.
    SetClipboardImageOnly();

    OpenWindow();
    EXPECT_FALSE(W().ToolButton8->isEnabled());
    SetClipboardText(QStringLiteral("again"));
    EXPECT_TRUE(W().ToolButton8->isEnabled());
}

} // namespace
} // namespace harvix::shell
