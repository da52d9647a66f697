// The download folder's life: removed when the process is ended by a signal in the middle of a
// download, and swept by a later process when a killed one left it behind. Real processes,
// real signals, a real server on 127.0.0.1.
#include "LocalServers.h"
#include "StaleDownloadFolders.h"
#include "TestFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace harvix::sources {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TLocalServer;

// A fresh folder for one test, used as TMPDIR by its children.
class TTempFolder {
public:
    std::vector<std::string> Entries() const {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Path))
            Names.push_back(Entry.path().filename());
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    const test::TTestFolder Folder;
    const fs::path& Path = Folder.Path();
};

// The child program, started with TMPDIR set; its standard output is read line by line.
class TChild {
public:
    TChild(const fs::path& Tmp, const std::vector<std::string>& Args) {
        int Pipe[2];
        if (pipe2(Pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
        std::vector<std::string> Environment{"TMPDIR=" + Tmp.string()};
        for (char** Variable = environ; *Variable; ++Variable) {
            if (std::strncmp(*Variable, "TMPDIR=", 7) != 0)
                Environment.emplace_back(*Variable);
        }
        std::vector<char*> Envp;
        for (std::string& Variable : Environment)
            Envp.push_back(Variable.data());
        Envp.push_back(nullptr);
        std::vector<std::string> Arguments{DOWNLOAD_CHILD_PATH};
        Arguments.insert(Arguments.end(), Args.begin(), Args.end());
        std::vector<char*> Argv;
        for (std::string& Argument : Arguments)
            Argv.push_back(Argument.data());
        Argv.push_back(nullptr);
        const int Error =
            posix_spawn(&Pid, DOWNLOAD_CHILD_PATH, &Actions, nullptr, Argv.data(), Envp.data());
        posix_spawn_file_actions_destroy(&Actions);
        close(Pipe[1]);
        FOut = Pipe[0];
        if (Error != 0)
            throw std::runtime_error("cannot start the child");
    }
    ~TChild() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        close(FOut);
    }

    // The next line the child printed; empty at its end.
    std::string ReadLine() {
        std::string Line;
        char C = 0;
        while (read(FOut, &C, 1) == 1 && C != '\n')
            Line += C;
        return Line;
    }

    // Waits for the child's end: its wait status.
    int Wait() {
        int Status = 0;
        waitpid(Pid, &Status, 0);
        Pid = 0;
        return Status;
    }

    pid_t Pid = 0;

private:
    int FOut = -1;
};

// A pid that no process has: a child that has ended and been reaped.
pid_t DeadPid() {
    pid_t Pid = 0;
    char Program[] = "/bin/true";
    char* Argv[] = {Program, nullptr};
    posix_spawn(&Pid, Program, nullptr, nullptr, Argv, environ);
    waitpid(Pid, nullptr, 0);
    return Pid;
}

class InterruptedDownloadTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Http.Routes().Get("/page.html", [](const httplib::Request&, httplib::Response& Reply) {
            Reply.set_content("<p>mail@example.org</p>", "text/html");
        });
        Http.Routes().Get("/stall",
                          [this](const httplib::Request&, httplib::Response&) { Http.Stall(); });
        Http.Start();
    }

    // True once the server has the request for Path (the child is in the middle of it).
    bool WaitForRequest(const std::string& Path) {
        for (int I = 0; I < 1000; ++I) {
            for (const auto& Request : Http.Requests()) {
                if (Request.Path == Path)
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Starts a child that saves one page, then hangs in a second download.
    std::unique_ptr<TChild> StartHangingChild(std::vector<std::string> Options = {}) {
        Options.push_back(Http.Url("/page.html"));
        Options.push_back(Http.Url("/stall"));
        auto Child = std::make_unique<TChild>(Tmp.Path, Options);
        const std::string Saved = Child->ReadLine();
        EXPECT_EQ(Saved.substr(0, 6), "saved ") << Saved;
        const fs::path Page = Saved.substr(6);
        EXPECT_TRUE(fs::exists(Page));
        EXPECT_EQ(DownloadFolderOwner(Page.parent_path().filename().native()), Child->Pid);
        EXPECT_EQ(Page.parent_path().parent_path(), Tmp.Path);
        EXPECT_TRUE(WaitForRequest("/stall"));
        return Child;
    }

    TLocalServer Http;
    TTempFolder Tmp;
};

TEST_P(InterruptedDownloadTest, SignalLeavesNoFolderAndStillEndsTheProcess) {
    const int Signal = GetParam();
    auto Child = StartHangingChild();
    ASSERT_EQ(kill(Child->Pid, Signal), 0);
    const int Status = Child->Wait();
    ASSERT_TRUE(WIFSIGNALED(Status)) << Status;
    EXPECT_EQ(WTERMSIG(Status), Signal);
    EXPECT_EQ(Tmp.Entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedDownloadTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& Info) {
                             return std::string(sigabbrev_np(Info.param));
                         });

TEST_F(InterruptedDownloadTest, IgnoredHangupStaysIgnored) {
    auto Child = StartHangingChild({"--ignore-hup"});
    ASSERT_EQ(kill(Child->Pid, SIGHUP), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(waitpid(Child->Pid, nullptr, WNOHANG), 0) << "the child ended on SIGHUP";
    EXPECT_EQ(Tmp.Entries().size(), 1u);
    ASSERT_EQ(kill(Child->Pid, SIGTERM), 0);
    const int Status = Child->Wait();
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGTERM) << Status;
    EXPECT_EQ(Tmp.Entries(), std::vector<std::string>{});
}

TEST_F(InterruptedDownloadTest, ProgramsOwnHandlerStillRuns) {
    auto Child = StartHangingChild({"--own-term-handler"});
    ASSERT_EQ(kill(Child->Pid, SIGTERM), 0);
    EXPECT_EQ(Child->ReadLine(), "own handler");
    const int Status = Child->Wait();
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 3) << Status;
    EXPECT_EQ(Tmp.Entries(), std::vector<std::string>{});
}

TEST_F(InterruptedDownloadTest, NormalEndRemovesTheFolderAndSweepsAKilledOnesFolder) {
    // What a process killed with SIGKILL leaves: its folder, with a page and a subfolder.
    const fs::path Stale = Tmp.Path / ("harvix-download-" + std::to_string(DeadPid()) + "-Ab1Cd2");
    fs::create_directories(Stale / "x9Y8z7");
    std::ofstream(Stale / "page.html") << "left behind";
    std::ofstream(Stale / "x9Y8z7" / "page.html") << "left behind";

    TChild Child(Tmp.Path, {Http.Url("/page.html")});
    EXPECT_EQ(Child.ReadLine().substr(0, 6), "saved ");
    const int Status = Child.Wait();
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    EXPECT_EQ(Tmp.Entries(), std::vector<std::string>{});
}

TEST(DownloadFolderOwner, ReadsOnlyTheExactPattern) {
    const struct {
        const char* Name;
        pid_t Owner;
    } Cases[] = {
        {"harvix-download-1234-AbC9xz", 1234},
        {"harvix-download-1-aaaaaa", 1},
        {"harvix-download-2147483647-aaaaaa", 2147483647},
        {"harvix-download-2147483648-aaaaaa", 0},
        {"harvix-download-0661-Ab1CD2", 0}, // not a name of ours: ids have no leading zero
        {"harvix-download-99999999999999999999-aaaaaa", 0},
        {"harvix-download-0-aaaaaa", 0},
        {"harvix-download--aaaaaa", 0},
        {"harvix-download-12-aaaaa", 0},
        {"harvix-download-12-aaaaaaa", 0},
        {"harvix-download-12-aa.aaa", 0},
        {"harvix-download-12_aaaaaa", 0},
        {"harvix-download-1x-aaaaaa", 0},
        {"Harvix-download-12-aaaaaa", 0},
        {"harvix-12-aaaaaa", 0},
        {"harvix-cli-url-12", 0},
        {"", 0},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DownloadFolderOwner(Case.Name), Case.Owner) << Case.Name;
}

TEST(SweepStaleDownloadFolders, RemovesOnlyFoldersOfEndedProcesses) {
    TTempFolder Tmp;
    const std::string Dead = std::to_string(DeadPid());
    auto Folder = [&](const std::string& Name) {
        const fs::path Path = Tmp.Path / Name;
        fs::create_directories(Path / "sub");
        std::ofstream(Path / "sub" / "page.pdf") << "%PDF";
        return Path;
    };
    Folder("harvix-download-" + Dead + "-stale1");
    Folder("harvix-download-" + std::to_string(getpid()) + "-mine00");
    Folder("harvix-download-1-init00");
    Folder("harvix-download-" + Dead + "-abc");
    Folder("harvix-other");
    // Locked: its process runs in another PID namespace that shares the folder.
    const fs::path Locked = Folder("harvix-download-" + Dead + "-lock00");
    const int Lock = open(Locked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(Lock, LOCK_EX | LOCK_NB), 0);
    // Not a folder: a file, and a link to a folder that must keep what it holds.
    std::ofstream(Tmp.Path / ("harvix-download-" + Dead + "-file00")) << "x";
    const fs::path Target = Folder("target");
    fs::create_directory_symlink(Target, Tmp.Path / ("harvix-download-" + Dead + "-link00"));
    // Another user's folder is never this user's to remove.
    const bool Root = geteuid() == 0;
    if (Root) {
        const fs::path Other = Folder("harvix-download-" + Dead + "-other0");
        ASSERT_EQ(chown(Other.c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(SweepStaleDownloadFolders(Tmp.Path), 1u);
    std::vector<std::string> Expected = {
        "harvix-download-" + std::to_string(getpid()) + "-mine00",
        "harvix-download-" + Dead + "-abc",
        "harvix-download-" + Dead + "-file00",
        "harvix-download-" + Dead + "-link00",
        "harvix-download-" + Dead + "-lock00",
        "harvix-download-1-init00",
        "harvix-other",
        "target",
    };
    if (Root)
        Expected.push_back("harvix-download-" + Dead + "-other0");
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Tmp.Entries(), Expected);
    EXPECT_TRUE(fs::exists(Target / "sub" / "page.pdf"));
    close(Lock);

    // Once nothing holds it any more, the locked one goes too.
    EXPECT_EQ(SweepStaleDownloadFolders(Tmp.Path), 1u);
    EXPECT_FALSE(fs::exists(Locked));
    // A parent that cannot be read is no failure.
    EXPECT_EQ(SweepStaleDownloadFolders((Tmp.Path / "missing").string()), 0u);
}

} // namespace
} // namespace harvix::sources
