// Any bytes as an RTF document, and the same after a valid "{\rtf1" start so the fuzzer spends
// its time inside the reader rather than at the signature check.
#include "RtfText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    {
        harvix::filters::DocumentText Text(1 << 20);
        harvix::filters::ReadRtfText(Bytes, Text);
    }
    harvix::filters::DocumentText Text(1 << 20);
    harvix::filters::ReadRtfText("{\\rtf1\\ansi " + std::string(Bytes), Text);
    return 0;
}
