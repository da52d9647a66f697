// A fresh folder for each test and harvix-extract run as a real process in it.
#pragma once

#include "RunProcess.h"
#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::test {

class CliFixture : public ::testing::Test {
protected:
    // Writes Bytes to Name (a path inside the test's folder, folders made as needed).
    std::string Write(const std::string& Name, const std::string& Bytes) {
        return Folder.Write(Name, Bytes);
    }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    static TProcessResult Extract(const std::vector<std::string>& Args,
                                  const std::string& Input = {}) {
        return RunProcess(HARVIX_EXTRACT_PATH, Args, Input);
    }

    // A shell command line, for pipelines of several programs.
    static TProcessResult Shell(const std::string& Command) {
        return RunProcess("/bin/sh", {"-c", Command});
    }

    TTestFolder Folder;
    const std::filesystem::path& Dir = Folder.Path();
};

// Single quotes for the shell around any text.
inline std::string ShellQuoted(const std::string& Text) {
    std::string Out = "'";
    for (char C : Text) {
        if (C == '\'')
            Out += "'\\''";
        else
            Out += C;
    }
    return Out + "'";
}

} // namespace harvix::test
