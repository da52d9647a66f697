// Kept apart from main: a suite that defines MakeTestApplication itself never pulls this file
// out of the library.
#include "QtTestMain.h"

namespace harvix::test {

std::unique_ptr<QApplication> MakeTestApplication(int& Argc, char** Argv) {
    auto Application = std::make_unique<QApplication>(Argc, Argv);
    Application->setApplicationName(QStringLiteral("Harvix"));
    return Application;
}

} // namespace harvix::test
