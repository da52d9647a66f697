// A test folder's paths as Qt names them, for the suites whose code under test takes a QString.
#pragma once

#include "TestFolder.h"

#include <QFile>
#include <QString>

namespace harvix::test {

// The folder, without a "/" at its end.
inline QString QtPath(const TTestFolder& Folder) {
    return QFile::decodeName(Folder.Path().c_str());
}

// Name inside the folder.
inline QString QtPath(const TTestFolder& Folder, const QString& Name) {
    return QtPath(Folder) + QLatin1Char('/') + Name;
}

} // namespace harvix::test
