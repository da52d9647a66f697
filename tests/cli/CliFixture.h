// A fresh folder for each test and harvix-extract run as a real process in it.
#pragma once

#include "RunProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::testing {

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string Name = std::string(Info->test_suite_name()) + "-" + Info->name();
        for (char& C : Name)
            if (C == '/')
                C = '-';
        Dir = std::filesystem::temp_directory_path() / ("harvix-cli-" + Name);
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        std::error_code Ignored;
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, Ignored);
        std::filesystem::remove_all(Dir, Ignored);
    }

    // Writes Bytes to Name (a path inside the test's folder, folders made as needed).
    std::string Write(const std::string& Name, const std::string& Bytes) {
        const std::filesystem::path Path = Dir / Name;
        std::filesystem::create_directories(Path.parent_path());
        std::ofstream(Path, std::ios::binary) << Bytes;
        return Path.string();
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

    std::filesystem::path Dir;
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

} // namespace harvix::testing
