// Files named to a second start of the program travel to the running window over a local
// socket in the user's private runtime folder: the paths as one QStringList, answered by one
// byte once the window has taken them.
#pragma once

#include <QString>
#include <QStringList>

namespace harvix::shell {

// The socket beside the instance lock; empty when there is no private folder for it.
QString FileHandOverSocket();

// The files named on a command line (the arguments after the program's name), as absolute
// paths; "file:" URLs, as file managers may pass them, become local paths. Arguments starting
// with "-" are options, not files, up to a "--".
QStringList FilesFromArguments(const QStringList& Arguments);

// Hands Files to the window listening at Socket; true once it has taken them.
bool HandFilesOver(const QString& Socket, const QStringList& Files, int TimeoutMs = 5000);

} // namespace harvix::shell
