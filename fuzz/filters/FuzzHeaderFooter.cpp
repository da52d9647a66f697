// Any bytes as the coded text of a sheet's page header or footer.
#include "HeaderFooterText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Coded(reinterpret_cast<const char*>(Data), Size);
    // Codes are only ever dropped or turned into one separator: the text never grows.
    if (harvix::filters::HeaderFooterText(Coded).size() > Size)
        __builtin_trap();
    return 0;
}
