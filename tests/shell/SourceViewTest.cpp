// The source view and the window's first show: Extract follows every change of Memo1's text,
// whatever made it, and the first-show actions run once.
#include "WindowFixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <functional>

namespace harvix::shell {
namespace {

class SourceViewTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Every test in this suite starts with the window open.
        OpenWindow();
    }

    // Text dropped from another program onto the view.
    void DropText(const QString& Text) {
        // The events go to the viewport, the widget that receives drags inside the editor.
        QWidget* Target = W().Memo1->viewport();
        QMimeData Data;
        Data.setText(Text);
        const QPointF Where(10, 10);
        // Enter, move and drop are sent in the order a real drag delivers them.
        QDragEnterEvent Enter(Where.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QDragMoveEvent Move(Where.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Move);
        QDropEvent Drop(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Drop);
    }
};

struct TChange {
    const char* Name;
    // Fill and Empty each change the text by their own route, so every route must refresh Extract.
    std::function<void(TForm1&)> Fill;  // puts text into an empty view
    std::function<void(TForm1&)> Empty; // takes it all out again
};

TEST_F(SourceViewTest, ExtractFollowsEveryChangeOfTheText) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    QGuiApplication::clipboard()->setText(QStringLiteral("clip@example.org"));
    const auto Undo = [](TForm1& F) { F.Memo1->undo(); };
    // Cut is filled by plain insertion and emptied by select-all plus cut; the others mostly empty
    // by undo.
    const TChange Changes[] = {
        {"PasteFromTheContextMenu", [](TForm1& F) { F.Memo1->paste(); }, Undo},
        {"Drop", [this](TForm1&) { DropText(QStringLiteral("drop@example.org")); }, Undo},
        {"Cut", [](TForm1& F) { F.Memo1->insertPlainText(QStringLiteral("cut@example.org")); },
         [](TForm1& F) {
             F.Memo1->selectAll();
             F.Memo1->cut();
         }},
        {"Redo",
         [](TForm1& F) {
             // Insert, undo, then redo leaves "x", so the fill is done by the redo.
             F.Memo1->insertPlainText(QStringLiteral("x"));
             F.Memo1->undo();
             F.Memo1->redo();
         },
         Undo},
        {"LoadedFile",
         [](TForm1& F) {
             // Writing through a cursor on the document goes past the editor's own editing calls.
             QTextCursor Cursor(F.Memo1->document());
             Cursor.insertText(QStringLiteral("file@example.org"));
         },
         [](TForm1& F) { F.Memo1->setPlainText(QString()); }},
    };
    for (const TChange& Change : Changes) {
        SCOPED_TRACE(Change.Name);
        // Each case starts from an empty view, with Extract disabled.
        W().Memo1->setPlainText(QString());
        ASSERT_FALSE(W().ToolButton1->isEnabled());
        Change.Fill(W());
        ASSERT_FALSE(W().Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(W().ToolButton1->isEnabled());
        Change.Empty(W());
        ASSERT_TRUE(W().Memo1->toPlainText().isEmpty());
        EXPECT_FALSE(W().ToolButton1->isEnabled());
    }
}

TEST_F(SourceViewTest, FirstShowActionsRunOnce) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    QApplication::processEvents();
    // The first show puts focus on Edit1.
    ASSERT_EQ(W().focusWidget(), W().Edit1);

    W().Memo1->setFocus();
    // Minimise and restore must not rerun the first-show step that focuses Edit1.
    W().showMinimized();
    QApplication::processEvents();
    W().showNormal();
    QApplication::processEvents();
    EXPECT_EQ(W().focusWidget(), W().Memo1);

    W().hide();
    QApplication::processEvents();
    // Nor may a hide followed by a show.
    W().show();
    QApplication::processEvents();
    EXPECT_EQ(W().focusWidget(), W().Memo1);
}

} // namespace
} // namespace harvix::shell
