/*
 * Tests AcquireInstanceLock across processes, taking the lock in forked children. The fixture
 * points XDG_RUNTIME_DIR at a temporary folder and restores it afterwards. In the first test,
 * pipes keep one child holding the lock while others probe it, then release it so a last probe can
 * show the lock is free again.
 */
#include "SingleInstance.h"

#include "TestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace harvix::platform {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An old value that is empty is treated as unset, and TearDown removes the variable.
        if (const char* Old = std::getenv("XDG_RUNTIME_DIR"))
            FOldRuntime = Old;
        setenv("XDG_RUNTIME_DIR", Folder.Path().c_str(), 1);
    }
    void TearDown() override {
        if (FOldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", FOldRuntime.c_str(), 1);
    }
    test::TTestFolder Folder;

private:
    std::string FOldRuntime;
};

// Runs AcquireInstanceLock in a child process and reports what it returned.
TInstanceLock LockInChild(const std::string& Name) {
    const pid_t Child = fork();
    if (Child == 0)
        _exit(static_cast<int>(AcquireInstanceLock(Name)));
    int Status = 0;
    waitpid(Child, &Status, 0);
    return static_cast<TInstanceLock>(WEXITSTATUS(Status));
}

TEST_F(SingleInstanceTest, SecondProcessSeesTheFirstAndTheLockEndsWithIt) {
    // Ready carries the first child's result to the parent. Release holds that child, and its
    // lock, until the parent writes.
    int Ready[2];
    int Release[2];
    ASSERT_EQ(pipe(Ready), 0);
    ASSERT_EQ(pipe(Release), 0);
    const pid_t First = fork();
    if (First == 0) {
        const char Result = static_cast<char>(AcquireInstanceLock("Harvix"));
        (void)!write(Ready[1], &Result, 1);
        char Wait;
        (void)!read(Release[0], &Wait, 1);
        _exit(0);
    }
    char FirstResult = -1;
    // This blocks until the first child has tried the lock, so the probes below run while it holds
    // the lock.
    ASSERT_EQ(read(Ready[0], &FirstResult, 1), 1);
    EXPECT_EQ(static_cast<TInstanceLock>(FirstResult), TInstanceLock::Acquired);

    EXPECT_EQ(LockInChild("Harvix"), TInstanceLock::AlreadyRunning);
    // Another name is another lock.
    EXPECT_EQ(LockInChild("Other"), TInstanceLock::Acquired);

    (void)!write(Release[1], "x", 1);
    int Status = 0;
    // The wait makes sure the holder has exited before the lock is probed again.
    waitpid(First, &Status, 0);
    EXPECT_EQ(LockInChild("Harvix"), TInstanceLock::Acquired);
    for (int Fd : {Ready[0], Ready[1], Release[0], Release[1]})
        close(Fd);
}

TEST_F(SingleInstanceTest, UnusableRuntimeFolderFallsBackToAPrivateOne) {
    // A runtime folder that does not exist sends the lock to /tmp/harvix-<uid>, and a lock can
    // still be taken there.
    setenv("XDG_RUNTIME_DIR", (Folder.Path() / "missing").c_str(), 1);
    const std::string Fallback = InstanceLockFolder();
    EXPECT_EQ(Fallback, "/tmp/harvix-" + std::to_string(getuid()));
    EXPECT_EQ(LockInChild("HarvixFallbackProbe"), TInstanceLock::Acquired);
}

} // namespace
} // namespace harvix::platform
