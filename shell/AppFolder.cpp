/*
 * Resolves the application folder and the executable path from Qt, unless a test has set an
 * override through SetApplicationFolder or SetExecutablePath. Setting an empty override brings
 * back Qt's answer.
 */
#include "AppFolder.h"

#include "ShellTestHooks.h"

#include <QCoreApplication>

namespace harvix::shell {

namespace {
// Function-local statics; an empty text means no override is in force.
QString& FolderOverride() {
    static QString Instance;
    return Instance;
}
QString& PathOverride() {
    static QString Instance;
    return Instance;
}
// "/opt/harvix" becomes "/opt/harvix/", and a folder already ending in "/" is returned unchanged.
QString WithSlash(QString Folder) {
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    return Folder;
}
} // namespace

QString ApplicationFolder() {
    if (!FolderOverride().isEmpty())
        return WithSlash(FolderOverride());
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString ExecutablePath() {
    if (!PathOverride().isEmpty())
        return PathOverride();
    return QCoreApplication::applicationFilePath();
}

void SetApplicationFolder(const QString& Folder) {
    FolderOverride() = Folder;
}
void SetExecutablePath(const QString& Path) {
    PathOverride() = Path;
}

} // namespace harvix::shell
