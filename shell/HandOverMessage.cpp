#include "HandOverMessage.h"

#include <QDataStream>
#include <QIODevice>

namespace harvix::shell {

namespace {
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// No path in the message is longer, nor may it hold more paths than this.
constexpr quint32 MaxFiles = 100000;
} // namespace

QByteArray HandOverMessage(const QStringList& Files) {
    QByteArray Message;
    QDataStream Out(&Message, QIODevice::WriteOnly);
    Out.setVersion(StreamVersion);
    Out << static_cast<quint32>(Files.size());
    for (const QString& File : Files)
        Out << File;
    return Message;
}

THandOverRead ReadHandOverMessage(const QByteArray& Bytes, QStringList& Files) {
    if (Bytes.size() > MaxHandOverBytes)
        return THandOverRead::Malformed;
    QDataStream In(Bytes);
    In.setVersion(StreamVersion);
    quint32 Count = 0;
    In >> Count;
    if (In.status() != QDataStream::Ok)
        return THandOverRead::Incomplete;
    // Each path takes at least its 4-byte length: a larger count is a lie, not a promise.
    if (Count > MaxFiles || Count > static_cast<quint32>(MaxHandOverBytes / 4))
        return THandOverRead::Malformed;
    QStringList Read;
    for (quint32 I = 0; I < Count; ++I) {
        QString File;
        In >> File;
        if (In.status() == QDataStream::ReadPastEnd)
            return THandOverRead::Incomplete;
        if (In.status() != QDataStream::Ok || File.isEmpty())
            return THandOverRead::Malformed;
        Read << File;
    }
    if (!In.atEnd())
        return THandOverRead::Malformed;
    Files = Read;
    return THandOverRead::Complete;
}

} // namespace harvix::shell
