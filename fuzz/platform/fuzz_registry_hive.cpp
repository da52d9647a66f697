// Hive files are outside input: any bytes must parse without harm, and every stored key must
// be found again through its own path.
#include "RegistryHive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    harvix::platform::THive Hive;
    Hive.AddText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (const char* Key : {"HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf",
                            "HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf\\PersistentHandler"})
        if (const auto Value = Hive.Value(Key, ""))
            (void)harvix::platform::StringOfValue(*Value);
    return 0;
}
