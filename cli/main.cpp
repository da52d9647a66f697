/*
 * Runs RunExtract on the arguments after the program name, with stdout and stderr, and returns its
 * result.
 */
#include "ExtractCommand.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    return harvix::cli::RunExtract(Args, stdout, stderr);
}
