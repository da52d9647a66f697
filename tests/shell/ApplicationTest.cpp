// The application object: a failure escaping any event handler lands in the application-level
// box and the event loop goes on.
#include "Application.h"

#include "MessageBoxRecorder.h"
#include "QtTestMain.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace harvix::shell {
namespace {

class TFailingObject final : public QObject {
public:
    int Handled = 0;

protected:
    bool event(QEvent* Event) override {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        ++Handled;
        throw std::runtime_error("Handler failed");
    }
};

TEST(ApplicationTest, EscapedFailureIsShownAndTheLoopGoesOn) {
    test::TMessageBoxRecorder Boxes;
    TFailingObject Target;
    QCoreApplication::postEvent(&Target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&Target, new QEvent(QEvent::User));
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_EQ(Target.Handled, 2);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Caption, "Harvix");
    EXPECT_EQ(Boxes[0].Icon, platform::TMessageIcon::Error);
    EXPECT_EQ(Boxes[0].Text, "Handler failed.");
    EXPECT_EQ(QCoreApplication::applicationName(), "Harvix");
}

} // namespace
} // namespace harvix::shell

// This suite runs in the application object itself.
std::unique_ptr<QApplication> harvix::test::MakeTestApplication(int& Argc, char** Argv) {
    return std::make_unique<harvix::shell::THarvixApplication>(Argc, Argv);
}
