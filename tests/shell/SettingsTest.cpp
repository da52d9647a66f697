// config.ini beside the executable: read when the window is created, written when it goes.
#include "Language.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace harvix::shell {
namespace {

class SettingsTest : public test::WindowFixture {
protected:
    // The settings file sits in the application folder used by the fixture.
    QString IniPath() const { return AppFile(QStringLiteral("config.ini")); }

    void WriteIni(const QByteArray& Content) {
        QFile File(IniPath());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Content);
    }

    // The "<missing>" marker tells an absent file apart from an empty one.
    QByteArray ReadIni() {
        QFile File(IniPath());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    // A run of the window in which neither dialog is used.
    void IdleRun() {
        OpenWindow();
        CloseWindow();
    }

    // A failed mkpath is reported but the path is still returned, so the test can go on.
    QString MakeFolder(const QString& Name) {
        const QString Path = AppFile(Name);
        EXPECT_TRUE(QDir().mkpath(Path));
        return Path;
    }
};

TEST_F(SettingsTest, FirstRunStartsInTheApplicationFolderAndCreatesTheFile) {
    OpenWindow();
    EXPECT_EQ(W().OpenDialog1->InitialDir, Folder());
    EXPECT_EQ(W().SaveDialog1->InitialDir, Folder());
    // Nothing is written when the window opens; the file only appears on close.
    EXPECT_EQ(ReadIni(), "<missing>");
    CloseWindow();
    EXPECT_EQ(
        ReadIni(),
        ("[Config]\nOpenPath=" + Folder() + "\nSavePath=" + Folder() + "\nLanguage=EN\n").toUtf8());
    EXPECT_TRUE(Boxes.empty());
}

// Three open/close runs must leave the bytes exactly as written, trailing slashes included.
TEST_F(SettingsTest, IdleRunsNeverChangeTheFile) {
    const QString In = MakeFolder(QStringLiteral("in"));
    const QString Out = MakeFolder(QStringLiteral("out"));
    const QByteArray Original =
        ("[Config]\nOpenPath=" + In + "/\nSavePath=" + Out + "/\nLanguage=EN\n").toUtf8();
    WriteIni(Original);
    for (int Run = 0; Run < 3; ++Run) {
        IdleRun();
        EXPECT_EQ(ReadIni(), Original) << Run;
    }
}

TEST_F(SettingsTest, HandEditedValuesAreReadByTheProfileRules) {
    const QString In = MakeFolder(QStringLiteral("my in"));
    const QString Out = MakeFolder(QStringLiteral("out"));
    // Stresses the reader: a comment line, an OpenPath in another section, an upper-case section
    // and key names, padding, a quoted value and CRLF endings.
    WriteIni(("; kept\n[Other]\nOpenPath=/elsewhere/\n\n[CONFIG]\r\n  openpath =  \"" + In +
              "\"  \r\nSAVEPATH=" + Out + "\r\nLanguage=DE\r\n[Tail]\r\nX=1\r\n")
                 .toUtf8());
    OpenWindow();
    // Used as read: no slash added yet.
    EXPECT_EQ(W().OpenDialog1->InitialDir, In);
    EXPECT_EQ(W().SaveDialog1->InitialDir, Out);
    // The DE in the file still leaves LanguageCode at EN.
    EXPECT_EQ(LanguageCode, "EN");
    CloseWindow();
    // Values replaced in place, one slash appended, every other line as it was.
    EXPECT_EQ(ReadIni(), ("; kept\n[Other]\nOpenPath=/elsewhere/\n\n[CONFIG]\r\n  openpath =" + In +
                          "/\r\nSAVEPATH=" + Out + "/\r\nLanguage=EN\r\n[Tail]\r\nX=1\r\n")
                             .toUtf8());
}

TEST_F(SettingsTest, StaleOrWrongValuesGiveWayToTheApplicationFolder) {
    QFile File(AppFile(QStringLiteral("a-file")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    const std::pair<QByteArray, const char*> Cases[] = {
        {AppFile(QStringLiteral("gone")).toUtf8(), "FolderGone"},
        {File.fileName().toUtf8(), "NamesAFile"},
        {"", "Empty"},
        // Cut at 2047 characters, the rest names no folder.
        {(test::QtPath(AppFolder) + "/" + QString(2100, QLatin1Char('d'))).toUtf8(), "TooLong"},
    };
    for (const auto& [Value, Name] : Cases) {
        SCOPED_TRACE(Name);
        // No Language line is given, so the written file gains Language=EN.
        WriteIni("[Config]\nOpenPath=" + Value + "\nSavePath=" + Value + "\n");
        OpenWindow();
        EXPECT_EQ(W().OpenDialog1->InitialDir, Folder());
        EXPECT_EQ(W().SaveDialog1->InitialDir, Folder());
        CloseWindow();
        EXPECT_EQ(ReadIni(),
                  ("[Config]\nOpenPath=" + Folder() + "\nSavePath=" + Folder() + "\nLanguage=EN\n")
                      .toUtf8());
    }
}

TEST_F(SettingsTest, ChosenFilesDecideTheFoldersWritten) {
    const QString Mail = MakeFolder(QStringLiteral("Mail/in"));
    const QString Saved = MakeFolder(QStringLiteral("saved"));
    OpenWindow();
    // The open folder comes from the chosen file's name; the save folder comes from DialogAnswer,
    // which the Save click (ToolButton6) takes up.
    W().OpenDialog1->FileName = Mail + QStringLiteral("/list.txt");
    W().Memo1->setPlainText(QStringLiteral("a@example.com"));
    W().UpdateExtractButton();
    W().ToolButton1->click();
    DialogAnswer = Saved + QStringLiteral("/result.txt");
    W().ToolButton6->click();
    CloseWindow();
    EXPECT_EQ(
        ReadIni(),
        ("[Config]\nOpenPath=" + Mail + "/\nSavePath=" + Saved + "/\nLanguage=EN\n").toUtf8());
}

TEST_F(SettingsTest, UnwritableFileIsReportedAndShutdownGoesOn) {
    // A folder where config.ini should be: no file can be written there.
    ASSERT_TRUE(QDir().mkdir(IniPath()));
    OpenWindow();
    CloseWindow();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Harvix");
    EXPECT_EQ(Boxes[0].Icon, platform::TMessageIcon::Error);
    EXPECT_EQ(Boxes[0].Text, "Unable to write to " + IniPath() + ".");

    // The window left the clipboard all the same.
    QGuiApplication::clipboard()->setText(QStringLiteral("after"));
    QApplication::processEvents();
    EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(SettingsTest, ReadOnlyApplicationFolderIsReported) {
    // Root ignores permission bits, so the write would succeed and the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    OpenWindow();
    // The folder is made read-only only after opening, so reading works and just the write on
    // close fails.
    ASSERT_TRUE(QFile::setPermissions(test::QtPath(AppFolder),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    CloseWindow();
    // Restored before any ASSERT can end the test, so the folder can still be removed afterwards.
    QFile::setPermissions(test::QtPath(AppFolder),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Unable to write to " + IniPath() + ".");
    EXPECT_EQ(ReadIni(), "<missing>");
}

} // namespace
} // namespace harvix::shell
