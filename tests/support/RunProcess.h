// Runs a program as a real child process with the given standard input and collects its output.
#pragma once

#include "TestFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace harvix::test {

// ExitCode stays -1, with Out and Err empty, when the program could not be started.
struct TProcessResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Args,
                                 const std::string& Input = {}) {
    // The child's standard streams are files here, so a large output cannot block it.
    const TTestFolder Streams;
    const std::filesystem::path& Dir = Streams.Path();
    // The input file is written before the spawn, so the child's standard input can be opened when
    // it starts.
    std::ofstream(Dir / "in", std::ios::binary) << Input;

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, (Dir / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, (Dir / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&Actions, 2, (Dir / "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& A : Args)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);

    TProcessResult Result;
    pid_t Pid = 0;
    // The child starts with this process's environment. Program is used as a path, without a PATH
    // search.
    if (posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ) == 0) {
        int Status = 0;
        ::waitpid(Pid, &Status, 0);
        // A child killed by a signal reports 128 plus the signal number: SIGKILL, 9, gives 137.
        Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        Result.Out = ReadWhole(Dir / "out");
        Result.Err = ReadWhole(Dir / "err");
    }
    // Runs whether or not the spawn worked. Streams removes the folder only after the output has
    // been read.
    posix_spawn_file_actions_destroy(&Actions);
    return Result;
}

} // namespace harvix::test
