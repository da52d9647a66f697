// Runs a converter program as a child process: no shell, the file name as one argument,
// standard output captured up to a limit, the child killed when it runs past its time.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace harvix::filters {

struct ChildOutput {
    enum class End { Exited, NotStarted, TimedOut, OutputTooLarge };
    End How = End::NotStarted;
    int ExitCode = -1; // for Exited
    std::string Output;
};

// Arguments[0] is looked up in PATH. Standard input reads nothing, standard error is dropped.
ChildOutput RunChild(const std::vector<std::string>& Arguments, std::chrono::milliseconds Timeout,
                     std::size_t OutputLimit);

} // namespace harvix::filters
