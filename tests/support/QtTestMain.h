// One main for every suite that needs a Qt application (QtTestMain.cpp): the offscreen platform
// unless the environment names another, then every test.
#pragma once

#include <QApplication>
#include <memory>

namespace harvix::test {

// The application the suite runs in: a QApplication named "Harvix" unless the suite defines
// this function itself, which the linker then takes in place of the library's.
std::unique_ptr<QApplication> MakeTestApplication(int& Argc, char** Argv);

} // namespace harvix::test
