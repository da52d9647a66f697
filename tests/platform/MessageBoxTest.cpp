/*
 * Tests the message box helpers in three modes. With the TMessageBoxRecorder fixture, each call is
 * recorded with its caption, icon, text and detail, and no box is shown. With no recorder, a real
 * QMessageBox comes up, and a zero-delay timer reads it and closes it. When MessageLogVariable is
 * set, each box becomes one line in the named log file. ApplicationErrorText's full-stop rule is
 * checked on its own with a table of cases.
 */
#include "MessageBox.h"

#include "MessageBoxRecorder.h"
#include "QtTestFolder.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace harvix::platform {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for each test, so Boxes holds only that test's calls, in the
    // order they were made.
    test::TMessageBoxRecorder Boxes;
};

TEST_F(MessageBoxTest, EachKindHasItsCaptionAndIcon) {
    ErrorBox(QStringLiteral("Error creating file!"));
    WarningBox(QStringLiteral("Harvix is already running !"));
    ApplicationErrorBox(QStringLiteral("Unable to write to /x/config.ini"));
    ASSERT_EQ(Boxes.size(), 3u);
    EXPECT_EQ(Boxes[0].Caption, "Error");
    EXPECT_EQ(Boxes[0].Icon, TMessageIcon::Error);
    EXPECT_EQ(Boxes[0].Text, "Error creating file!");
    EXPECT_EQ(Boxes[1].Caption, "Warning");
    EXPECT_EQ(Boxes[1].Icon, TMessageIcon::Warning);
    EXPECT_EQ(Boxes[2].Caption, "Harvix");
    EXPECT_EQ(Boxes[2].Icon, TMessageIcon::Error);
    EXPECT_EQ(Boxes[2].Text, "Unable to write to /x/config.ini.");
}

TEST_F(MessageBoxTest, DetailsAreRecordedWithTheUnchangedText) {
    // The detail is kept apart from the text rather than appended to it, and a call without one
    // records an empty detail.
    ErrorBox(QStringLiteral("Error creating file!"), QStringLiteral("HTTP 404 Not Found"));
    ErrorBox(QStringLiteral("Error creating file!"));
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, "Error creating file!");
    EXPECT_EQ(Boxes[0].Detail, "HTTP 404 Not Found");
    EXPECT_EQ(Boxes[1].Detail, "");
}

// Without an interceptor the real box is shown; the test answers it as a user would.
TEST(MessageBoxShown, DetailsAreTheBoxsDetailedText) {
    struct TSeen {
        QString Text;
        QString Detail;
        bool Found = false;
    };
    auto ShowAndRead = [](const QString& Detail) {
        TSeen Seen;
        // ErrorBox blocks in the modal box's event loop, so this zero-delay timer fires while the
        // box is up. Seen, captured by reference, outlives the lambda because ErrorBox returns
        // only after done(). Found stays false if the active modal widget is not a QMessageBox.
        QTimer::singleShot(0, [&] {
            if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Seen = {Box->text(), Box->detailedText(), true};
                Box->done(QMessageBox::Ok);
            }
        });
        ErrorBox(QStringLiteral("An error occured"), Detail);
        return Seen;
    };
    const TSeen With = ShowAndRead(QStringLiteral("Failed to connect: Connection refused"));
    ASSERT_TRUE(With.Found);
    EXPECT_EQ(With.Text, "An error occured");
    EXPECT_EQ(With.Detail, "Failed to connect: Connection refused");
    // A null QString detail shows as empty detailed text.
    const TSeen Without = ShowAndRead(QString());
    ASSERT_TRUE(Without.Found);
    EXPECT_EQ(Without.Detail, "");
}

TEST(ApplicationErrorText, FullStopOnlyAfterCharactersAboveIt) {
    const struct {
        const char* Message;
        const char* Shown;
    } Cases[] = {
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Really?", "Really?."},
        {"Stop!", "Stop!"},
        {"path/", "path/."},
        {"a-", "a-"},
        {"(42)", "(42)"},
        {"x,", "x,"},
        {"", ""},
        {"0", "0."},
    };
    // The code of the last character decides. '/' is 47, just above '.' at 46, so "path/" gets a
    // stop, while '-' at 45, ',' at 44 and ')' at 41 do not. An empty message stays empty.
    for (const auto& Case : Cases)
        EXPECT_EQ(ApplicationErrorText(QString::fromLatin1(Case.Message)),
                  QString::fromLatin1(Case.Shown))
            << Case.Message;
    // Beyond ASCII counts by its code too.
    EXPECT_EQ(ApplicationErrorText(QStringLiteral("caf\u00e9")), QStringLiteral("caf\u00e9."));
}

TEST(MessageBoxLog, SecondProcessBoxesGoToTheLogFile) {
    const test::TTestFolder Folder;
    const QString LogPath = test::QtPath(Folder, QStringLiteral("boxes.log"));
    // With the variable set, the box is written to the log and not shown, which is why nothing
    // answers it here. Each line holds the caption, then the kind, then the text, separated by
    // '|'.
    qputenv(MessageLogVariable, QFile::encodeName(LogPath));
    WarningBox(QStringLiteral("Harvix is already running !"));
    // Unset at once so later tests show or record boxes again.
    qunsetenv(MessageLogVariable);
    QFile Log(LogPath);
    ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
    EXPECT_EQ(Log.readAll(), "Warning|warning|Harvix is already running !\n");
}

TEST(MessageBoxLog, DetailsFollowOnTheSameLine) {
    const test::TTestFolder Folder;
    const QString LogPath = test::QtPath(Folder, QStringLiteral("boxes.log"));
    qputenv(MessageLogVariable, QFile::encodeName(LogPath));
    // Each CR and each LF in the detail becomes a space, so "\r\n" turns into two spaces and every
    // box stays on one line. A box without a detail has no fourth field.
    ErrorBox(QStringLiteral("Page error"), QStringLiteral("first line\r\nsecond line"));
    ErrorBox(QStringLiteral("No details"));
    qunsetenv(MessageLogVariable);
    QFile Log(LogPath);
    ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
    EXPECT_EQ(Log.readAll(),
              "Error|error|Page error|first line  second line\nError|error|No details\n");
}

} // namespace
} // namespace harvix::platform
