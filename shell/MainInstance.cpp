// Files handed over by a second start of the program: the window opens them and comes to the
// front.
#include "HandOverMessage.h"
#include "HandlerGuard.h"
#include "Main.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace harvix::shell {

bool TForm1::ListenForFiles(const QString& SocketPath) {
    auto* Server = new QLocalServer(this);
    Server->setObjectName(QStringLiteral("FileHandOver"));
    // Only this user may hand files over; the folder is private to the user as well.
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that ended without cleaning up: ours, since we hold the lock.
    QLocalServer::removeServer(SocketPath);
    if (!Server->listen(SocketPath)) {
        delete Server;
        return false;
    }
    connect(Server, &QLocalServer::newConnection, this, [this, Server] {
        while (QLocalSocket* Connection = Server->nextPendingConnection()) {
            connect(Connection, &QLocalSocket::disconnected, Connection, &QObject::deleteLater);
            auto Received = std::make_shared<QByteArray>();
            connect(Connection, &QLocalSocket::readyRead, this, [this, Connection, Received] {
                Received->append(Connection->readAll());
                QStringList Files;
                const THandOverRead Read = ReadHandOverMessage(*Received, Files);
                if (Read == THandOverRead::Incomplete && Received->size() <= MaxHandOverBytes)
                    return;
                if (Read == THandOverRead::Complete) {
                    Connection->write(QByteArray(1, HandOverAnswer));
                    Connection->flush();
                    RunGuarded([&] {
                        if (isMinimized())
                            showNormal();
                        raise();
                        activateWindow();
                        OpenFiles(Files);
                    });
                }
                Connection->disconnectFromServer();
            });
        }
    });
    return true;
}

} // namespace harvix::shell
