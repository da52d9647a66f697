// The message a second start sends with its files: a count, then each path as a QDataStream
// string. The window reads it from a socket, so it checks every length before trusting it.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace harvix::shell {

inline constexpr qsizetype MaxHandOverBytes = 4 * 1024 * 1024;
// Sent back once the window has taken the files.
inline constexpr char HandOverAnswer = '1';

QByteArray HandOverMessage(const QStringList& Files);

enum class THandOverRead { Complete, Incomplete, Malformed };

// Reads one message from the start of Bytes; Files is set when it is Complete.
THandOverRead ReadHandOverMessage(const QByteArray& Bytes, QStringList& Files);

} // namespace harvix::shell
