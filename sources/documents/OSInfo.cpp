/*
 * Reports whether a 32-bit process runs on a 64-bit system by comparing the machine name from
 * uname with a fixed list. A function set by the test hook answers in place of the system.
 */
#include "OSInfo.h"

#include "SourcesTestHooks.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <sys/utsname.h>

namespace harvix::sources {
namespace {

// Empty unless a test sets it.
std::function<bool()> TestAnswer;

} // namespace

void SetIs64BitOSAnswerForTesting(std::function<bool()> Answer) {
    TestAnswer = std::move(Answer);
}

bool TOSInfo::Is64BitOS() {
    if (TestAnswer)
        return TestAnswer();
    // Chosen at compile time by pointer size.
    if constexpr (sizeof(void*) >= 8) {
        return false; // a 64-bit process is never the 32-bit guest of a 64-bit system
    } else {
        struct utsname Name {};
        if (uname(&Name) != 0)
            throw std::runtime_error("Bad process handle");
        // An exact match is needed: any other machine name gives false.
        constexpr std::array<std::string_view, 7> Machines64 = {
            "x86_64", "aarch64", "ppc64", "ppc64le", "s390x", "riscv64", "mips64"};
        for (const auto Machine : Machines64)
            if (Machine == Name.machine)
                return true;
        return false;
    }
}

} // namespace harvix::sources
