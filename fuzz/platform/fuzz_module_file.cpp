// Any bytes as a plugin file on disk: the check before dlopen reads only within the file and
// never takes a file for loadable when a segment lies beyond its end.
#include "ModuleFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const int File = memfd_create("plugin", MFD_CLOEXEC);
    if (File < 0)
        return 0;
    if (write(File, Data, Size) == static_cast<ssize_t>(Size))
        (void)harvix::platform::HoldsEveryLoadableSegment("/proc/self/fd/" + std::to_string(File));
    close(File);
    return 0;
}
