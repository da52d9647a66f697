// Start-up with the real executable: a second instance warns, opens no window and exits 0,
// and the first runs on untouched; a second instance with files hands them over instead.
#include "PlatformTestHooks.h"
#include "QtTestFolder.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using harvix::test::QtPath;

class SecondInstanceTest : public ::testing::Test {
protected:
    // Each test points XDG_RUNTIME_DIR at its own folder, so the lock and socket files live there.
    // The offscreen platform needs no display, and the log variable sends message boxes to a file.
    void SetUp() override {
        ASSERT_FALSE(Runtime.Path().empty());
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QtPath(Runtime));
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Environment.insert(QString::fromLatin1(harvix::platform::MessageLogVariable), LogPath());
    }

    QString LogPath() const { return QtPath(Runtime, QStringLiteral("boxes.log")); }

    // True while some process holds the lock "Harvix".
    bool LockHeld() const {
        // If the lock file does not exist, no process can hold the lock.
        const int File = ::open(QFile::encodeName(QtPath(Runtime, QStringLiteral("Harvix"))),
                                O_RDONLY | O_CLOEXEC);
        if (File < 0)
            return false;
        // A non-blocking exclusive flock fails while another process holds it. If the probe
        // succeeds, closing the file releases it again.
        const bool Held = ::flock(File, LOCK_EX | LOCK_NB) != 0;
        ::close(File);
        return Held;
    }

    // The environment must be set before start, or the child runs with the default one.
    void Start(QProcess& Process, const QStringList& Arguments = {}) {
        Process.setProcessEnvironment(Environment);
        Process.start(QStringLiteral(HARVIX_EXECUTABLE), Arguments);
        ASSERT_TRUE(Process.waitForStarted(10000));
    }

    // A missing log reads as empty, so an empty result means no box was shown.
    QByteArray Log() const {
        QFile File(LogPath());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    harvix::test::TTestFolder Runtime;
    QProcessEnvironment Environment;
};

TEST_F(SecondInstanceTest, SecondCopyWarnsAndLeavesTheFirstAlone) {
    QProcess First;
    Start(First);
    // Polls for up to 10 seconds (200 × 50 ms) until the first copy holds the lock. Without this,
    // the second copy could start first.
    for (int Try = 0; Try < 200 && !LockHeld(); ++Try)
        QThread::msleep(50);
    ASSERT_TRUE(LockHeld());

    QProcess Second;
    Start(Second);
    ASSERT_TRUE(Second.waitForFinished(30000));
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Second.exitCode(), 0);
    // Exactly one box is logged, with this caption, icon and text.
    EXPECT_EQ(Log(), "Warning|warning|Harvix is already running !\n");

    // The first is still running, holds the lock and was shown no box.
    EXPECT_EQ(First.state(), QProcess::Running);
    EXPECT_TRUE(LockHeld());
    // kill() ends the process outright; the kernel drops its flock when the process's files close.
    First.kill();
    First.waitForFinished(10000);

    // With the first gone the lock is free again.
    EXPECT_FALSE(LockHeld());
}

TEST_F(SecondInstanceTest, SecondCopyWithFilesHandsThemOverWithoutABox) {
    QFile Mail(QtPath(Runtime, QStringLiteral("mail.txt")));
    ASSERT_TRUE(Mail.open(QIODevice::WriteOnly));
    Mail.write("someone@example.org\n");
    Mail.close();

    QProcess First;
    Start(First);
    for (int Try = 0; Try < 200 && !LockHeld(); ++Try)
        QThread::msleep(50);
    ASSERT_TRUE(LockHeld());

    QProcess Second;
    // The file path is passed as a command-line argument to the second copy.
    Start(Second, {Mail.fileName()});
    ASSERT_TRUE(Second.waitForFinished(30000));
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Second.exitCode(), 0);
    EXPECT_EQ(Log(), "");
    // The socket is the user's alone.
    const QFileInfo Socket(QtPath(Runtime, QStringLiteral("Harvix.files")));
    EXPECT_TRUE(Socket.exists());
    // No group or other read/write bits may be set on the socket.
    EXPECT_EQ(Socket.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(First.state(), QProcess::Running);
    First.kill();
    First.waitForFinished(10000);
}

} // namespace
