// Colours come from the palette: the window under a dark palette, the about box's link in the
// palette's link colour. The help page lies in the program's folder and lists every key.
#include "ShellTestHooks.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QPalette>
#include <QShortcut>
#include <QStyle>
#include <QTest>
#include <QToolBar>

namespace harvix::shell {
namespace {

// Sets only these ten roles by hand, so the test knows the exact colours to look for; every other
// role keeps QPalette's default.
QPalette DarkPalette() {
    QPalette Dark;
    Dark.setColor(QPalette::Window, QColor(32, 33, 36));
    Dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    Dark.setColor(QPalette::Base, QColor(20, 20, 22));
    Dark.setColor(QPalette::AlternateBase, QColor(40, 40, 44));
    Dark.setColor(QPalette::Text, QColor(230, 230, 230));
    Dark.setColor(QPalette::Button, QColor(45, 45, 50));
    Dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    Dark.setColor(QPalette::Link, QColor(120, 180, 255));
    Dark.setColor(QPalette::Highlight, QColor(60, 110, 200));
    Dark.setColor(QPalette::HighlightedText, Qt::white);
    return Dark;
}

// Sum of the absolute red, green and blue differences, with alpha ignored, so the result runs from
// 0 to 765. Example: (32,33,36) against (20,20,22) gives 12+13+14 = 39.
int Distance(const QColor& A, const QColor& B) {
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) +
           std::abs(A.blue() - B.blue());
}

// A pixel counts when it lies within 30 of Colour, so slightly shaded or antialiased pixels still
// match. An empty image gives 0.
int PixelsNear(const QImage& Image, const QColor& Colour) {
    int Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Count += Distance(Image.pixelColor(X, Y), Colour) <= 30 ? 1 : 0;
    return Count;
}

// Captures the application palette when the fixture is built and puts it back after the base
// TearDown, so a palette set by one test does not carry into the next.
class LooksTest : public test::WindowFixture {
protected:
    void TearDown() override {
        WindowFixture::TearDown();
        QApplication::setPalette(Saved);
    }
    const QPalette Saved = QApplication::palette();
};

TEST_F(LooksTest, AboutLinkTakesThePalettesLinkColour) {
    // Two passes: the style's standard palette, then the dark one. The palette is set before
    // OpenWindow so the window and the about box are built under it.
    for (const QPalette& Palette : {QApplication::style()->standardPalette(), DarkPalette()}) {
        QApplication::setPalette(Palette);
        OpenWindow();
        const QColor Link = Palette.color(QPalette::Link);
        // Tags any failure with the link colour's name, so the report shows which pass failed.
        SCOPED_TRACE(Link.name().toStdString());
        Aboutform->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Aboutform));
        const QImage Shot = Aboutform->grab().toImage();
        // Label2's geometry is in Aboutform's coordinates, the same frame as the grab, so this
        // crops out just the link label.
        const QImage Address = Shot.copy(Aboutform->Label2->geometry());
        // The underline alone spans the text's width in the link colour.
        EXPECT_GT(PixelsNear(Address, Link), 40);
        // Pure blue is forbidden only when the link colour is far from it. The dark link
        // (120,180,255) is 120+180+0 = 300 from (0,0,255), so that pass checks it.
        if (Distance(Link, Qt::blue) > 90) {
            EXPECT_EQ(PixelsNear(Address, Qt::blue), 0);
        }
        Aboutform->hide();
        // Closes the window so the next pass opens a fresh one under its own palette.
        CloseWindow();
    }
}

TEST_F(LooksTest, WindowFollowsADarkPalette) {
    const QPalette Dark = DarkPalette();
    QApplication::setPalette(Dark);
    OpenWindow();
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    // Some text and an Extract give the list view content, so its text colour can be checked
    // below.
    W().Memo1->setPlainText(QStringLiteral("a@example.com"));
    W().ToolButton1->click();
    QApplication::processEvents();
    const QImage Shot = W().grab().toImage();
    // Maps a point from the widget's own coordinates into the window's, then reads that pixel from
    // the screenshot.
    const auto At = [&](QWidget* Widget, QPoint Point) {
        return Shot.pixelColor(Widget->mapTo(&W(), Point));
    };
    struct TSample {
        const char* Name;
        QWidget* Widget;
        QPoint Point;
        QColor Expected;
    };
    // The viewports are sampled rather than the editors, since the viewport is the part filled
    // with the Base colour.
    QWidget* Source = W().Memo1->viewport();
    QWidget* List = W().Memo2->viewport();
    // Points are inset from the bottom-right corners so that frame lines are not sampled.
    const TSample Samples[] = {
        {"SourceView", Source, Source->rect().bottomRight() - QPoint(5, 5),
         Dark.color(QPalette::Base)},
        {"ListView", List, List->rect().bottomRight() - QPoint(5, 5), Dark.color(QPalette::Base)},
        {"ResultToolBar", W().ToolBar3, W().ToolBar3->rect().bottomRight() - QPoint(3, 3),
         Dark.color(QPalette::Window)},
        {"StatusBar", W().StatusBar1, W().StatusBar1->rect().center() + QPoint(100, 0),
         Dark.color(QPalette::Window)},
    };
    // Each sample may differ from its expected colour by at most 30, the same tolerance PixelsNear
    // uses.
    for (const TSample& Sample : Samples)
        EXPECT_LE(Distance(At(Sample.Widget, Sample.Point), Sample.Expected), 30) << Sample.Name;
    // The captions and the list are drawn in the palette's light text colour.
    EXPECT_GT(PixelsNear(Shot.copy(QRect(W().Label1->mapTo(&W(), QPoint()), W().Label1->size())),
                         Dark.color(QPalette::WindowText)),
              5);
    // More than 5 pixels near the Text colour means the list's entries follow the palette.
    EXPECT_GT(PixelsNear(Shot.copy(QRect(List->mapTo(&W(), QPoint()), List->size())),
                         Dark.color(QPalette::Text)),
              5);
}

// The page the Help button opens comes with the build, and names every key the window has.
TEST_F(LooksTest, HelpPageListsEveryShortcut) {
    OpenWindow();
    SetApplicationFolder(QString());
    // The page is looked for beside the running executable, under help/index.html.
    QFile Page(QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html"));
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly)) << Page.fileName().toStdString();
    const QString Html = QString::fromUtf8(Page.readAll());
    // Each of these section ids must appear somewhere in the page.
    for (const char* Section :
         {"id=\"what\"", "id=\"rule\"", "id=\"formats\"", "id=\"keys\"", "id=\"cli\""})
        EXPECT_TRUE(Html.contains(QLatin1String(Section))) << Section;
    const QList<QShortcut*> Shortcuts = W().findChildren<QShortcut*>();
    // A floor of 11 shortcuts keeps the loop below from passing on an empty list.
    EXPECT_GE(Shortcuts.size(), 11);
    for (const QShortcut* Shortcut : Shortcuts) {
        // PortableText gives locale-independent key names. Example: Ctrl+Shift+S becomes
        // <kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>S</kbd>, and that exact markup must be in the
        // page.
        const QString Keys = Shortcut->key().toString(QKeySequence::PortableText);
        const QString Shown =
            QStringLiteral("<kbd>") + Keys.split(QLatin1Char('+')).join("</kbd>+<kbd>") + "</kbd>";
        EXPECT_TRUE(Html.contains(Shown)) << Shown.toStdString();
    }
}

} // namespace
} // namespace harvix::shell
