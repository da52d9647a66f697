// Whether the program runs as a 32-bit process on a 64-bit system, where Office X documents
// are refused. Tests answer in place of the system (SourcesTestHooks.h).
#pragma once

namespace harvix::sources {

class TOSInfo {
public:
    // Throws std::runtime_error("Bad process handle") when the system cannot be asked.
    static bool Is64BitOS();
};

} // namespace harvix::sources
