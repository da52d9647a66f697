// The real program ended from outside and its settings: a logout or kill closes it as the user
// would, an installed copy keeps its settings in the user's folder, and a write cut short
// leaves the old file whole.
#include "WindowProcess.h"

#include <grp.h>
#include <sys/resource.h>

namespace harvix::test {
namespace {

QByteArray FreshSettings(const QString& Folder) {
    return ("[Config]\nOpenPath=" + Folder + "/\nSavePath=" + Folder + "/\nLanguage=EN\n").toUtf8();
}

class ShutdownTest : public ::testing::TestWithParam<int> {};

TEST_P(ShutdownTest, SignalEndsTheWindowAsClosingDoes) {
    TWindowProcess Window;
    Window.Start();
    Window.Kill(GetParam());
    EXPECT_EQ(Window.Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Window.Process.exitCode(), 0);
    EXPECT_EQ(TWindowProcess::ReadAll(Window.BesideIni()), FreshSettings(Window.AppFolder()));
    EXPECT_EQ(Window.Log(), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& Info) {
                             return std::string(Info.param == SIGTERM  ? "Term"
                                                : Info.param == SIGHUP ? "Hangup"
                                                                       : "Interrupt");
                         });

// A window that cannot end at once (here stopped) is not kept alive by a second signal.
TEST(QuitSignals, SecondSignalEndsTheProgramAtOnce) {
    TWindowProcess Window;
    Window.Start();
    ASSERT_TRUE(WaitFor([&] { return Window.Catches(SIGTERM); }, 20000));
    const auto Pid = static_cast<pid_t>(Window.Process.processId());
    ASSERT_EQ(::kill(Pid, SIGSTOP), 0);
    // Both wait while the process is stopped, and arrive one after the other.
    ::kill(Pid, SIGTERM);
    ::kill(Pid, SIGINT);
    ::kill(Pid, SIGCONT);
    ASSERT_TRUE(Window.Process.waitForFinished(20000));
    EXPECT_EQ(Window.Process.exitStatus(), QProcess::CrashExit);
}

constexpr uid_t Nobody = 65534;

struct TUserFolderCase {
    const char* Name;
    bool ConfigHomeSet;
    const char* IniBelowHome;
};

class InstalledCopyTest : public ::testing::TestWithParam<TUserFolderCase> {};

// Installed where the user cannot write: as root, the program runs as another user; otherwise
// the program folder is made read-only.
TEST_P(InstalledCopyTest, SettingsLiveInTheUserFolderAndAreReadFromThere) {
    const TUserFolderCase& Case = GetParam();
    TWindowProcess Window;
    if (!Case.ConfigHomeSet)
        Window.Environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    const QString Ini = Window.Home() + QLatin1String(Case.IniBelowHome);
    const QString Remembered = QtPath(Window.Root);
    const QByteArray Before = "[Window]\nWidth=5\n[Config]\nOpenPath=" + Remembered.toUtf8() +
                              "/\nSavePath=" + Remembered.toUtf8() + "/\n";
    TWindowProcess::Write(Ini, Before);

    const bool Root = ::geteuid() == 0;
    if (Root) {
        TWindowProcess::GiveTo(Window.Home(), Nobody);
        Window.Start([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(97);
        });
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(Window.AppFolder()).constData(), 0555), 0);
        Window.Start();
    }
    Window.Kill(SIGTERM);
    ::chmod(QFile::encodeName(Window.AppFolder()).constData(), 0755);
    ASSERT_EQ(Window.Process.exitCode(), 0) << Window.Process.readAllStandardError().data();

    // Read from the user's file (the folders it remembers), written back there, and nothing
    // beside the program.
    EXPECT_EQ(TWindowProcess::ReadAll(Ini), Before + "Language=EN\n");
    EXPECT_FALSE(QFile::exists(Window.BesideIni()));
    EXPECT_EQ(Window.Log(), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Places, InstalledCopyTest,
    ::testing::Values(TUserFolderCase{"ConfigHome", true, "/config/harvix/config.ini"},
                      TUserFolderCase{"HomeDotConfig", false, "/.config/harvix/config.ini"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PortableCopy, ExistingSettingsBesideTheProgramAreUsedFirst) {
    TWindowProcess Window;
    const QByteArray Mine = "[Config]\r\nOpenPath=" + QtPath(Window.Root).toUtf8() + "/\r\n";
    TWindowProcess::Write(Window.BesideIni(), Mine);
    // A user file exists too; the program folder still wins while it is writable.
    TWindowProcess::Write(Window.Home() + "/config/harvix/config.ini", "[Config]\n");
    Window.Start();
    Window.Kill(SIGTERM);
    EXPECT_EQ(TWindowProcess::ReadAll(Window.BesideIni()),
              Mine + "SavePath=" + Window.AppFolder().toUtf8() + "/\r\nLanguage=EN\r\n");
    EXPECT_EQ(TWindowProcess::ReadAll(Window.Home() + "/config/harvix/config.ini"), "[Config]\n");
}

// A write that fails part-way (here the file size limit; a full disk or a quota alike) drops
// only the new values: the old file stays whole, the failure is reported.
TEST(SettingsWrite, FailedWriteLeavesTheOldFileWhole) {
    TWindowProcess Window;
    QByteArray Old = "[Config]\nOpenPath=/gone/\n";
    for (int Section = 0; Section < 100; ++Section)
        Old += "[Section" + QByteArray::number(Section) + "]\nKey=" + QByteArray(60, 'v') + "\n";
    TWindowProcess::Write(Window.BesideIni(), Old);
    Window.Start([] {
        const rlimit Limit{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        // Ignored, so the write fails with EFBIG instead of the signal ending the program.
        ::signal(SIGXFSZ, SIG_IGN);
    });
    Window.Kill(SIGTERM);
    EXPECT_EQ(Window.Process.exitCode(), 0);
    EXPECT_EQ(TWindowProcess::ReadAll(Window.BesideIni()), Old);
    EXPECT_EQ(Window.Log(),
              "Harvix|error|Unable to write to " + Window.BesideIni().toUtf8() + ".\n");
    EXPECT_EQ(QDir(Window.AppFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"config.ini", "harvix"}));
}

} // namespace
} // namespace harvix::test
