// The real harvix executable in an application folder of its own (a link to the build's
// executable, or a copy), started as a child process on the offscreen platform with its boxes
// written to a log, so a test can kill it, look at the files it leaves and read its boxes.
#pragma once

#include "PlatformTestHooks.h"
#include "QtTestFolder.h"
#include "TestFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::test {

// Polls Condition until it holds or Milliseconds have passed; needs no event loop.
template <class TCondition> bool WaitFor(TCondition Condition, int Milliseconds) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > End)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class TWindowProcess {
public:
    TWindowProcess() {
        // Others (a child run as another user) must reach the program and write the folders.
        ::chmod(Root.Path().c_str(), 0755);
        QDir().mkpath(AppFolder());
        ::chmod(QFile::encodeName(AppFolder()).constData(), 0755);
        for (const QString& Shared : {Runtime(), Home()}) {
            QDir().mkpath(Shared);
            ::chmod(QFile::encodeName(Shared).constData(), 0777);
        }
        const QByteArray From = QFile::encodeName(QStringLiteral(HARVIX_EXECUTABLE));
        const QByteArray To = QFile::encodeName(Executable());
        if (::link(From.constData(), To.constData()) != 0)
            QFile::copy(QStringLiteral(HARVIX_EXECUTABLE), Executable());
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        Environment.insert(QStringLiteral("HOME"), Home());
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home() + QStringLiteral("/config"));
        Environment.insert(QString::fromLatin1(platform::MessageLogVariable),
                           Runtime() + "/boxes.log");
    }

    QString AppFolder() const { return QtPath(Root, QStringLiteral("harvix")); }
    QString Executable() const { return AppFolder() + QStringLiteral("/harvix"); }
    QString Runtime() const { return QtPath(Root, QStringLiteral("run")); }
    QString Home() const { return QtPath(Root, QStringLiteral("home")); }
    QString BesideIni() const { return AppFolder() + QStringLiteral("/config.ini"); }

    // Runs in the child before the program starts (limits, another user).
    void Start(std::function<void()> InChild = {}) {
        Process.setProcessEnvironment(Environment);
        if (InChild)
            Process.setChildProcessModifier(InChild);
        Process.start(Executable(), QStringList());
        ASSERT_TRUE(Process.waitForStarted(10000));
    }

    // True once the program has put its handler on Signal: a kill from then on is its to handle.
    bool Catches(int Signal) const {
        QFile Status(QStringLiteral("/proc/%1/status").arg(Process.processId()));
        if (!Status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& Line : Status.readAll().split('\n')) {
            if (Line.startsWith("SigCgt:"))
                return (Line.mid(7).trimmed().toULongLong(nullptr, 16) >> (Signal - 1)) & 1;
        }
        return false;
    }

    // Sends Signal once the program handles it and waits for the program to end.
    void Kill(int Signal) {
        // A signal that comes before the event loop runs waits in the program's pipe.
        ASSERT_TRUE(WaitFor([&] { return Catches(Signal); }, 20000));
        ASSERT_EQ(::kill(static_cast<pid_t>(Process.processId()), Signal), 0);
        ASSERT_TRUE(Process.waitForFinished(20000));
    }

    // Hands the folder's files to another user, who runs the program in some tests.
    static void GiveTo(const QString& Folder, uid_t User) {
        ::chown(QFile::encodeName(Folder).constData(), User, User);
        QDirIterator Files(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (Files.hasNext())
            ::chown(QFile::encodeName(Files.next()).constData(), User, User);
    }

    QByteArray Log() const { return ReadAll(Runtime() + "/boxes.log"); }

    static QByteArray ReadAll(const QString& Path) {
        QFile File(Path);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }
    static void Write(const QString& Path, const QByteArray& Content) {
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Content);
    }

    TTestFolder Root;
    QProcessEnvironment Environment;
    QProcess Process;
};

} // namespace harvix::test
