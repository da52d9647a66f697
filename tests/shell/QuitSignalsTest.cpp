// A kill while a modal box is open: the box goes first, then the main window, as if the user
// had closed both.
#include "QuitSignals.h"

#include "WindowFixture.h"

#include <QTest>
#include <QTimer>
#include <csignal>

namespace harvix::shell {
namespace {

class QuitSignalsTest : public test::WindowFixture {};

TEST_F(QuitSignalsTest, KillDuringAModalBoxClosesTheBoxAndTheWindow) {
    const TQuitSignals Signals;
    OpenWindow();
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    bool BoxWasShown = false;
    QTimer::singleShot(50, [&] {
        BoxWasShown = Aboutform->isVisible();
        ::raise(SIGTERM);
    });
    // Returns only once the box is closed.
    W().ToolButton10->click();
    QApplication::processEvents();
    EXPECT_TRUE(BoxWasShown);
    EXPECT_FALSE(Aboutform->isVisible());
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
} // namespace harvix::shell
