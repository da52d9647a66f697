// The build keeps the layers apart: a library sees only the headers of what it links, so a
// header from a layer it may not use is not found. Each probe is built on its own; a probe that
// compiles means an include directory reaches further than its library.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace harvix::test {
namespace {

struct TProbe {
    const char* Target;
    const char* Library;
    const char* Header;
};

constexpr TProbe Probes[] = {HARVIX_LAYER_PROBES};

struct TBuild {
    int ExitCode = -1;
    std::string Output;
};

TBuild BuildTarget(const std::string& Target) {
    const std::string Command = std::string("'") + HARVIX_CMAKE + "' --build '" + HARVIX_BUILD_DIR +
                                "' --target " + Target + " 2>&1";
    TBuild Result;
    FILE* Pipe = popen(Command.c_str(), "r");
    if (Pipe == nullptr)
        return Result;
    std::array<char, 4096> Buffer{};
    while (std::fgets(Buffer.data(), Buffer.size(), Pipe) != nullptr)
        Result.Output += Buffer.data();
    const int Status = pclose(Pipe);
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Result;
}

TEST(Layers, NoLibrarySeesTheHeadersOfALayerItMayNotUse) {
    for (const TProbe& Probe : Probes) {
        SCOPED_TRACE(std::string(Probe.Library) + " including " + Probe.Header);
        const TBuild Build = BuildTarget(Probe.Target);
        EXPECT_NE(Build.ExitCode, 0) << Build.Output;
        // Missing, not failing for some other reason (GCC and clang word it differently).
        EXPECT_NE(Build.Output.find(Probe.Header), std::string::npos) << Build.Output;
        EXPECT_TRUE(Build.Output.find("No such file") != std::string::npos ||
                    Build.Output.find("not found") != std::string::npos)
            << Build.Output;
    }
}

} // namespace
} // namespace harvix::test
