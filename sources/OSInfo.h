// Whether the program runs as a 32-bit process on a 64-bit system, where Office X documents
// are refused.
#pragma once

#include <functional>

namespace harvix {

class TOSInfo {
public:
    // Throws std::runtime_error("Bad process handle") when the system cannot be asked.
    static bool Is64BitOS();

    // Tests answer in place of the system; an empty function asks the system again.
    static void SetAnswerForTesting(std::function<bool()> Answer);
};

} // namespace harvix
