/*
 * Finds the hand-over socket beside the instance lock, turns a command line into absolute file
 * paths, and sends those paths to the running window. HandFilesOver retries the connection until
 * TimeoutMs runs out. It then writes the whole message and waits for the single answer byte.
 */
#include "FileHandOver.h"

#include "HandOverMessage.h"
#include "SingleInstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>
#include <algorithm>

namespace harvix::shell {

QString FileHandOverSocket() {
    const std::string Folder = platform::InstanceLockFolder();
    if (Folder.empty())
        return {};
    // A lock folder F gives the socket F/Harvix.files.
    return QFile::decodeName(QByteArray::fromStdString(Folder)) + QStringLiteral("/Harvix.files");
}

QStringList FilesFromArguments(const QStringList& Arguments) {
    QStringList Files;
    bool Options = true;
    for (const QString& Argument : Arguments) {
        // Options are not files; after "--" everything is.
        if (Options && Argument == QLatin1String("--")) {
            Options = false;
            continue;
        }
        // Empty arguments are skipped even after "--", while "-x" is skipped only before it.
        if (Argument.isEmpty() || (Options && Argument.startsWith(QLatin1Char('-'))))
            continue;
        const QUrl Url(Argument);
        // Only "file:" arguments that are local URLs are converted; anything else is a path, and a
        // relative one is resolved against the working folder.
        const QString Path = Argument.startsWith(QLatin1String("file:")) && Url.isLocalFile()
                                 ? Url.toLocalFile()
                                 : Argument;
        Files << QFileInfo(Path).absoluteFilePath();
    }
    return Files;
}

bool HandFilesOver(const QString& Socket, const QStringList& Files, int TimeoutMs) {
    if (Socket.isEmpty() || Files.isEmpty())
        return false;
    const QByteArray Message = HandOverMessage(Files);
    // A message the window would reject for its size is never sent.
    if (Message.size() > MaxHandOverBytes)
        return false;
    QElapsedTimer Clock;
    Clock.start();
    // The running window may still be starting: its socket appears a moment after the lock.
    for (;;) {
        QLocalSocket Connection;
        Connection.connectToServer(Socket);
        if (Connection.waitForConnected(1000)) {
            Connection.write(Message);
            // Each wait gets at least 100 ms: with 5000 ms allowed and 4950 elapsed, writing and
            // the answer still get 100 ms each.
            const int Left = std::max(100, TimeoutMs - static_cast<int>(Clock.elapsed()));
            while (Connection.bytesToWrite() > 0 && Connection.waitForBytesWritten(Left)) {
            }
            if (Connection.bytesAvailable() > 0 || Connection.waitForReadyRead(Left))
                return Connection.read(1) == QByteArray(1, HandOverAnswer);
            return false;
        }
        // The connect waits of up to one second count against TimeoutMs, which is checked after
        // each attempt.
        if (Clock.elapsed() >= TimeoutMs)
            return false;
        QThread::msleep(100);
    }
}

} // namespace harvix::shell
