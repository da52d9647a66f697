/*
 * Creates the suite's Qt application, offscreen unless QT_QPA_PLATFORM is set, and only then runs
 * Google Test.
 */
#include "QtTestMain.h"

#include <gtest/gtest.h>

int main(int Argc, char** Argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QApplication> Application = harvix::test::MakeTestApplication(Argc, Argv);
    ::testing::InitGoogleTest(&Argc, Argv);
    return RUN_ALL_TESTS();
}
