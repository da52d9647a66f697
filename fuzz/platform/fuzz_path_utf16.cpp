// Any bytes as a file name crossing a UTF-16 interface: it must come back byte for byte, and
// any UTF-16 must turn into some name without reading past its end.
#include "PathUtf16.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    if (harvix::base::PathFromUtf16(harvix::base::PathToUtf16(Bytes)) != Bytes)
        __builtin_trap();
    std::u16string Units(Size / 2, u'\0');
    for (std::size_t I = 0; I < Units.size(); ++I)
        Units[I] = static_cast<char16_t>(Data[2 * I] | Data[2 * I + 1] << 8);
    (void)harvix::base::PathFromUtf16(Units);
    return 0;
}
