// Checks a shared object on disk before it is mapped. dlopen maps each loadable segment for
// the length its program header gives; a file cut short leaves pages without backing, and the
// first touch of one kills the process with SIGBUS instead of failing the load.
#pragma once

#include <string>

namespace harvix::platform {

// True when Path is a regular ELF file of this machine's class whose program headers and
// every PT_LOAD segment's file bytes lie within the file.
bool HoldsEveryLoadableSegment(const std::string& Path);

} // namespace harvix::platform
