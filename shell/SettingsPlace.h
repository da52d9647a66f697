// Where config.ini lives: beside the program when that folder takes it (a portable copy), else
// in the user's configuration folder (an installed copy in a folder the user cannot write).
#pragma once

#include <QString>

namespace harvix::shell {

// Folder ends in "/". The program folder counts when its config.ini is writable or, without
// one, when a file can be created there; otherwise $XDG_CONFIG_HOME/harvix/config.ini
// (~/.config when the variable is unset).
QString ChooseSettingsPath(const QString& Folder);

} // namespace harvix::shell
