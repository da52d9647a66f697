// The application's folder: the executable's folder, which holds config.ini.
#pragma once

#include <QString>

namespace harvix::shell {

// The folder with one "/" at its end.
QString ApplicationFolder();
// The running executable's full path.
QString ExecutablePath();

} // namespace harvix::shell
