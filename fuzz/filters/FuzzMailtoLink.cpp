// Any bytes as a link target and as a field instruction.
#include "MailtoLink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// What the rule promises of its text: never longer than the link (escapes only shrink), no
// control character, comma or double space, and no space at either end.
void Check(const std::string& Addresses, std::size_t LinkSize) {
    if (Addresses.size() > LinkSize)
        __builtin_trap();
    if (!Addresses.empty() && (Addresses.front() == ' ' || Addresses.back() == ' '))
        __builtin_trap();
    for (std::size_t I = 0; I < Addresses.size(); ++I) {
        const auto C = static_cast<unsigned char>(Addresses[I]);
        if (C < 0x20 || C == 0x7F || C == ',' || (C == ' ' && Addresses[I + 1] == ' '))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    Check(harvix::filters::MailtoAddresses(Text), Size);
    Check(harvix::filters::FieldMailtoAddresses(Text), Size);
    return 0;
}
