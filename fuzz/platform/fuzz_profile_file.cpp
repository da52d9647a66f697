// The settings file is read as the user left it: any bytes must read and update safely.
#include "ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Content(reinterpret_cast<const char*>(Data), Size);
    for (const char* Key : {"OpenPath", "SavePath", "Language"}) {
        const auto Value = harvix::platform::FindProfileValue(Content, "Config", Key);
        if (Value && Value->size() > harvix::platform::ProfileValueLimit)
            __builtin_trap();
        const std::string Updated =
            harvix::platform::SetProfileValue(Content, "Config", Key, "/new/");
        // What was written reads back.
        const auto Again = harvix::platform::FindProfileValue(Updated, "Config", Key);
        if (!Again || *Again != "/new/")
            __builtin_trap();
    }
    return 0;
}
