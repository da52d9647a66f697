/*
 * Runs a program with its standard output on a pipe, reads that pipe until end of file, the
 * deadline or the output limit, then reaps the child. Fd closes its descriptor when it goes out of
 * scope, so every early return releases the pipe. Reap polls waitpid every 2 ms and kills the
 * child once the deadline passes. The parent must close its write end before reading, because the
 * read only ends when no writer is left.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace harvix::filters {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor. Close sets the value to -1, so a later Close or the destructor does
// nothing.
class Fd {
public:
    explicit Fd(int Value = -1) : Value(Value) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return Value; }
    void Close() {
        if (Value >= 0)
            close(Value);
        Value = -1;
    }

private:
    int Value;
};

// Waits for the child to end, killing it when the deadline passes first.
int Reap(pid_t Pid, Clock::time_point Deadline, bool& Killed) {
    int Status = 0;
    for (;;) {
        const pid_t Done = waitpid(Pid, &Status, WNOHANG);
        if (Done == Pid)
            return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        if (Done < 0 && errno != EINTR)
            return -1; // already reaped elsewhere (SIGCHLD ignored)
        if (Clock::now() >= Deadline) {
            kill(Pid, SIGKILL);
            Killed = true;
            while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        // A child that has already closed its output usually exits within a few of these 2 ms
        // pauses.
        usleep(2000);
    }
}

} // namespace

ChildOutput RunChild(const std::vector<std::string>& Arguments, std::chrono::milliseconds Timeout,
                     std::size_t OutputLimit) {
    ChildOutput Result;
    if (Arguments.empty())
        return Result;
    int Pipe[2];
    // O_CLOEXEC keeps both ends out of programs started elsewhere; the child still gets the write
    // end as descriptor 1, because dup2 clears close-on-exec on the copy.
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return Result;
    Fd ReadEnd(Pipe[0]);
    Fd WriteEnd(Pipe[1]);

    std::vector<char*> Argv;
    for (const auto& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, WriteEnd.Get(), 1);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    // The child gets none of our other descriptors, whether or not they are close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Signals;
    sigemptyset(&Signals);
    // The child starts with no signals blocked and with SIGPIPE at its default action, whatever
    // this process blocks or ignores.
    posix_spawnattr_setsigmask(&Attributes, &Signals);
    sigaddset(&Signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&Attributes, &Signals);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t Pid = 0;
    const int Spawned = posix_spawnp(&Pid, Argv[0], &Actions, &Attributes, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
    // Closed on both paths. If the parent kept a writer, read would never return 0 after the child
    // exits.
    WriteEnd.Close();
    if (Spawned != 0)
        return Result;

    // One deadline, counted from the spawn, bounds both the reading and the final wait.
    const Clock::time_point Deadline = Clock::now() + Timeout;
    bool TooLarge = false;
    bool TimedOut = false;
    char Buffer[65536];
    for (;;) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
        if (Left.count() <= 0) {
            TimedOut = true;
            break;
        }
        pollfd Poll{ReadEnd.Get(), POLLIN, 0};
        // Waits at most the milliseconds left; 1500 ms left gives a 1500 ms timeout. A poll error
        // other than EINTR ends reading without marking a timeout.
        const int Ready = poll(&Poll, 1, static_cast<int>(Left.count()));
        if (Ready < 0 && errno == EINTR)
            continue;
        if (Ready <= 0) {
            TimedOut = Ready == 0;
            break;
        }
        const ssize_t Got = read(ReadEnd.Get(), Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR)
            continue;
        // Got 0 means end of file: every writer has closed, normally because the child exited.
        if (Got <= 0)
            break;
        // With a limit of 100, 90 bytes held and 20 just read, 110 > 100 sets TooLarge. Those 20
        // bytes are dropped and Output keeps 90.
        if (Result.Output.size() + static_cast<std::size_t>(Got) > OutputLimit) {
            TooLarge = true;
            break;
        }
        Result.Output.append(Buffer, static_cast<std::size_t>(Got));
    }
    ReadEnd.Close();

    bool Killed = false;
    if (TooLarge || TimedOut) {
        kill(Pid, SIGKILL);
        // The deadline is now, so Reap kills again if needed and then blocks until the child is
        // gone.
        Reap(Pid, Clock::now(), Killed);
        Result.How = TooLarge ? ChildOutput::End::OutputTooLarge : ChildOutput::End::TimedOut;
        return Result;
    }
    Result.ExitCode = Reap(Pid, Deadline, Killed);
    // If the child closed its output but ran past the deadline, Reap kills it. The result is
    // TimedOut, and ExitCode stays -1.
    Result.How = Killed ? ChildOutput::End::TimedOut : ChildOutput::End::Exited;
    return Result;
}

} // namespace harvix::filters
