// The keyboard bell around a key press in the real window on a real X server (Xvfb): a bell
// that was on is on again after the key, one that was off stays off, also when the key closes
// the window.
#include "WindowProcess.h"

#include <QStandardPaths>
#include <X11/XKBlib.h>
#include <memory>

namespace harvix::test {
namespace {

class KeyboardBellTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        // The server picks a free display itself and tells its number.
        Server.start(QStringLiteral("Xvfb"),
                     {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        ASSERT_TRUE(Server.waitForStarted(10000));
        QByteArray Number;
        ASSERT_TRUE(WaitFor(
            [&] {
                Server.waitForReadyRead(100);
                Number += Server.readAllStandardOutput();
                return Number.contains('\n');
            },
            20000));
        Display = ":" + Number.trimmed();
        X = XOpenDisplay(Display.constData());
        ASSERT_NE(X, nullptr) << Display.constData();
    }

    void TearDown() override {
        if (X)
            XCloseDisplay(X);
        if (Server.state() != QProcess::NotRunning) {
            Server.terminate();
            Server.waitForFinished(10000);
        }
    }

    bool Bell() {
        std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)> Keyboard(
            XkbAllocKeyboard(),
            [](XkbDescPtr K) { XkbFreeKeyboard(K, XkbAllComponentsMask, True); });
        EXPECT_EQ(XkbGetControls(X, XkbAllControlsMask, Keyboard.get()), Success);
        return (Keyboard->ctrls->enabled_ctrls & XkbAudibleBellMask) != 0;
    }

    void SetBell(bool On) {
        XkbChangeEnabledControls(X, XkbUseCoreKbd, XkbAudibleBellMask, On ? XkbAudibleBellMask : 0);
        XSync(X, False);
    }

    // xdotool with the test's display; its output, trimmed.
    QByteArray Xdotool(const QStringList& Arguments) {
        QProcess Tool;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(Display));
        Tool.setProcessEnvironment(Environment);
        Tool.start(QStringLiteral("xdotool"), Arguments);
        if (!Tool.waitForFinished(20000)) {
            Tool.kill();
            Tool.waitForFinished();
            ADD_FAILURE() << "xdotool " << Arguments.join(' ').toStdString() << " hangs";
        }
        return Tool.readAllStandardOutput().trimmed();
    }

    // Starts the window on the X server and gives it the keyboard focus.
    void StartWindow(TWindowProcess& Window) {
        Window.Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Window.Environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(Display));
        // On X the desktop bus library keeps a buffer to the end; not ours to free.
        const QString Suppressions = QtPath(Window.Root, QStringLiteral("lsan.supp"));
        TWindowProcess::Write(Suppressions, "leak:libdbus-1.so\n");
        QString Options = Window.Environment.value(QStringLiteral("LSAN_OPTIONS"));
        Options += (Options.isEmpty() ? "" : ":") + QStringLiteral("suppressions=") + Suppressions;
        Window.Environment.insert(QStringLiteral("LSAN_OPTIONS"), Options);
        Window.Start();
        const QByteArray Id =
            Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Harvix 0\\.4$"});
        ASSERT_FALSE(Id.isEmpty());
        Xdotool({"windowfocus", "--sync", QString::fromLatin1(Id.split('\n').first())});
    }

    QProcess Server;
    QByteArray Display;
    ::Display* X = nullptr;
};

TEST_F(KeyboardBellTest, BellThatWasOnIsOnAgainAfterTheKey) {
    SetBell(true);
    ASSERT_TRUE(Bell());
    TWindowProcess Window;
    StartWindow(Window);
    Xdotool({"keydown", "a"});
    // Off while the key is held: the window has the key.
    EXPECT_TRUE(WaitFor([&] { return !Bell(); }, 10000));
    Xdotool({"keyup", "a"});
    EXPECT_TRUE(WaitFor([&] { return Bell(); }, 10000));

    // Quit by the keyboard: the window goes while its keys are down, the bell comes back.
    Xdotool({"key", "ctrl+q"});
    ASSERT_TRUE(Window.Process.waitForFinished(20000));
    EXPECT_EQ(Window.Process.exitCode(), 0);
    EXPECT_TRUE(Bell());
}

TEST_F(KeyboardBellTest, BellThatWasOffStaysOff) {
    SetBell(false);
    ASSERT_FALSE(Bell());
    TWindowProcess Window;
    StartWindow(Window);
    Xdotool({"key", "a"});
    Xdotool({"key", "ctrl+q"});
    // The window handled every key before it ended.
    ASSERT_TRUE(Window.Process.waitForFinished(20000));
    EXPECT_EQ(Window.Process.exitCode(), 0);
    EXPECT_FALSE(Bell());
}

} // namespace
} // namespace harvix::test
