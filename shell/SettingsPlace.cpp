/*
 * Picks the settings file path by testing the program folder itself. An existing config.ini there
 * must be writable; without one, a probe file must be creatable in the folder. When the test
 * fails, the path goes under the user's configuration folder, or stays beside the program when Qt
 * reports no such folder.
 */
#include "SettingsPlace.h"

#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace harvix::shell {

namespace {

constexpr const char* SettingsFileName = "config.ini";

// Tried, not predicted from permission bits: read-only mounts and ACLs decide as well.
bool CanCreateFileIn(const QString& Folder) {
    // Folder ends in "/", so this names a hidden file in it. mkostemp replaces the XXXXXX with a
    // unique suffix, so the probe cannot clash with an existing file.
    QByteArray Template = QFile::encodeName(Folder) + ".config.ini.XXXXXX";
    const int File = ::mkostemp(Template.data(), O_CLOEXEC);
    if (File < 0)
        return false;
    ::close(File);
    ::unlink(Template.constData());
    return true;
}

} // namespace

QString ChooseSettingsPath(const QString& Folder) {
    const QString Beside = Folder + QLatin1String(SettingsFileName);
    const QByteArray BesidePath = QFile::encodeName(Beside);
    const bool Exists = ::access(BesidePath.constData(), F_OK) == 0;
    // An existing file is judged by write access alone; a missing one by whether the folder
    // accepts a new file.
    if (Exists ? ::access(BesidePath.constData(), W_OK) == 0 : CanCreateFileIn(Folder))
        return Beside;
    const QString UserFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With no user folder known, the program folder is used even though it failed the test.
    if (UserFolder.isEmpty())
        return Beside;
    return UserFolder + QLatin1String("/harvix/") + QLatin1String(SettingsFileName);
}

} // namespace harvix::shell
