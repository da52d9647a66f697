// At a device pixel ratio of 2 (QT_SCALE_FACTOR=2, set by this program) the glyphs and the product
// picture are drawn for the device pixels, not scaled up from 1x: a screenshot of a tool button
// shows the disc of the Help glyph with edges no wider than one device pixel.
#include "Glyphs.h"
#include "QtTestMain.h"
#include "WindowFixture.h"

#include <QDir>
#include <QTest>

namespace harvix::shell {
namespace {

// Where along the way from the background to the ink a colour lies: 0 background, 1 ink.
double Share(const QColor& Colour, const QColor& Background, const QColor& Ink) {
    const double Way[3] = {double(Ink.red() - Background.red()),
                           double(Ink.green() - Background.green()),
                           double(Ink.blue() - Background.blue())};
    const double Step[3] = {double(Colour.red() - Background.red()),
                            double(Colour.green() - Background.green()),
                            double(Colour.blue() - Background.blue())};
    const double Length = Way[0] * Way[0] + Way[1] * Way[1] + Way[2] * Way[2];
    return (Step[0] * Way[0] + Step[1] * Way[1] + Step[2] * Way[2]) / Length;
}

// The pixels of a row that lie between background and ink where the glyph's outline begins,
// from the left (Direction 1) or the right (-1).
int EdgeWidth(const QImage& Shot, int Y, int Direction, const QColor& Ink) {
    const QColor Background = Shot.pixelColor(0, 0);
    int X = Direction > 0 ? 0 : Shot.width() - 1;
    const auto Inside = [&] { return X >= 0 && X < Shot.width(); };
    while (Inside() && Share(Shot.pixelColor(X, Y), Background, Ink) < 0.15)
        X += Direction;
    int Width = 0;
    while (Inside() && Share(Shot.pixelColor(X, Y), Background, Ink) < 0.85) {
        ++Width;
        X += Direction;
    }
    EXPECT_TRUE(Inside()) << "no glyph in row " << Y;
    return Width;
}

class ScaleTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        OpenWindow();
        W().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
        ASSERT_EQ(W().devicePixelRatioF(), 2.0);
    }
};

TEST_F(ScaleTest, GlyphEdgesAreSharpAtTwiceTheDensity) {
    const QPixmap Icon = W().ToolButton12->icon().pixmap(QSize(GlyphSize, GlyphSize), 2.0);
    EXPECT_EQ(Icon.size(), QSize(48, 48));
    EXPECT_EQ(Icon.devicePixelRatio(), 2.0);

    QApplication::processEvents();
    const QImage Shot = W().ToolButton12->grab().toImage();
    ASSERT_EQ(Shot.size(), QSize(62, 60));
    QDir().mkpath(QStringLiteral(HARVIX_SCREENSHOT_DIR));
    Shot.save(QStringLiteral(HARVIX_SCREENSHOT_DIR "/help-button-scale-2.png"));
    W().grab().save(QStringLiteral(HARVIX_SCREENSHOT_DIR "/main-window-scale-2.png"));

    // The disc's outline colour; its sides are upright around the middle rows.
    const QColor Outline(0x1e, 0x3a, 0x8a);
    const int Middle = Shot.height() / 2;
    for (int Y = Middle - 3; Y <= Middle + 3; ++Y) {
        EXPECT_LE(EdgeWidth(Shot, Y, 1, Outline), 1) << "left edge, row " << Y;
        EXPECT_LE(EdgeWidth(Shot, Y, -1, Outline), 1) << "right edge, row " << Y;
    }
}

TEST_F(ScaleTest, AboutPictureIsDrawnForTheDevicePixels) {
    Aboutform->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Aboutform));
    const QPixmap Picture = Aboutform->Image1->pixmap();
    EXPECT_EQ(Picture.size(), QSize(256, 256));
    EXPECT_EQ(Picture.devicePixelRatio(), 2.0);
    Aboutform->grab().save(QStringLiteral(HARVIX_SCREENSHOT_DIR "/about-box-scale-2.png"));
    Aboutform->hide();
}

} // namespace
} // namespace harvix::shell

// The scale factor is read when the application starts.
std::unique_ptr<QApplication> harvix::test::MakeTestApplication(int& Argc, char** Argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    return std::make_unique<QApplication>(Argc, Argv);
}
