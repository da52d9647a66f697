#include "CommandLine.h"

#include <gtest/gtest.h>

namespace harvix::cli {
namespace {

TEST(ParseCommandLine, InputsOptionsAndTheirEnd) {
    std::string Error;
    auto Parsed = ParseCommandLine({"--outlook", "a.txt", "--", "--count", "-"}, Error);
    ASSERT_TRUE(Parsed);
    EXPECT_EQ(Parsed->Mode, TOutputMode::Outlook);
    EXPECT_EQ(Parsed->Inputs, (std::vector<std::string>{"a.txt", "--count", "-"}));

    Parsed = ParseCommandLine({}, Error);
    ASSERT_TRUE(Parsed);
    EXPECT_EQ(Parsed->Inputs, std::vector<std::string>{"-"});

    EXPECT_FALSE(ParseCommandLine({"--count", "x", "--outlook"}, Error));
    EXPECT_FALSE(ParseCommandLine({"-x"}, Error));
    EXPECT_EQ(Error, "unknown option -x");
}

} // namespace
} // namespace harvix::cli
