// Renders the window and the about box into the build folder (screenshots/) for anyone to look
// at: the window after an Extract, and the about box with the build's version.
#include "WindowFixture.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <iostream>

namespace harvix::shell {
namespace {

class ScreenshotTest : public test::WindowFixture {};

TEST_F(ScreenshotTest, WindowAndAboutBox) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(HARVIX_SCREENSHOT_DIR)));
    OpenWindow();
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    W().Edit1->setText(QStringLiteral("www.example.org/contact"));
    W().Memo1->setPlainText(
        QStringLiteral("Contact the sales team at Sales@Example.com or the office at "
                       "office@example.org.\nPress: press@example.net (not press@example)\n"
                       "Again: sales@example.com"));
    W().UpdateExtractButton();
    W().ToolButton1->click();
    QApplication::processEvents();
    const QString WindowShot = QStringLiteral(HARVIX_SCREENSHOT_DIR "/main-window.png");
    ASSERT_TRUE(W().grab().save(WindowShot));

    QString AboutShot = QStringLiteral(HARVIX_SCREENSHOT_DIR "/about-box.png");
    bool Saved = false;
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        Saved = Aboutform->grab().save(AboutShot);
        Aboutform->accept();
    });
    W().ToolButton10->click();
    EXPECT_TRUE(Saved);

    // The glyphs as the toolbar shows them, enabled and disabled side by side.
    W().BeginBusy();
    QApplication::processEvents();
    ASSERT_TRUE(
        W().ToolBar1->grab().save(QStringLiteral(HARVIX_SCREENSHOT_DIR "/toolbar-busy.png")));
    W().EndBusy();
    std::cout << "Screenshots in " << HARVIX_SCREENSHOT_DIR << "\n";
}

TEST_F(ScreenshotTest, DisabledButtonsKeepTheirColouredGlyph) {
    OpenWindow();
    for (QToolButton* Button : AllButtons()) {
        const QIcon Icon = Button->icon();
        const QImage Normal = Icon.pixmap(24, 24, QIcon::Normal).toImage();
        const QImage Disabled = Icon.pixmap(24, 24, QIcon::Disabled).toImage();
        EXPECT_FALSE(Normal.isNull());
        EXPECT_EQ(Normal, Disabled) << Button->objectName().toStdString();
        // Some colour, not grey.
        bool Coloured = false;
        for (int Y = 0; Y < Normal.height() && !Coloured; ++Y)
            for (int X = 0; X < Normal.width() && !Coloured; ++X) {
                const QColor C = Normal.pixelColor(X, Y);
                Coloured = C.alpha() > 0 && C.hsvSaturation() > 80;
            }
        EXPECT_TRUE(Coloured) << Button->objectName().toStdString();
    }
}

} // namespace
} // namespace harvix::shell
