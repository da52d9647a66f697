// The version layer reads an executable from disk: damaged ELF images and blocks must be
// refused without reading outside the bytes.
#include "VersionInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::span<const std::uint8_t> Bytes(Data, Size);
    if (const auto Section = harvix::platform::FindVersionSection(Bytes)) {
        if (Section->first <= Size && Section->second <= Size - Section->first)
            (void)harvix::platform::FindVersionValue(Bytes.subspan(Section->first, Section->second),
                                                     "VarFileInfo\\Translation");
    }
    // The same bytes taken as a block.
    (void)harvix::platform::FindVersionValue(Bytes, "StringFileInfo\\040904E4\\FileVersion");
    return 0;
}
