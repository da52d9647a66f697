// Any bytes as an Office Open XML package: the zip layer, part lookup and every reader.
#include "OoxmlText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // A small budget keeps each run quick; the limit itself is what is exercised.
    auto Package = harvix::filters::ZipPackage::OpenMemory(Data, Size, {8u << 20, 200});
    if (!Package)
        return 0;
    harvix::filters::DocumentText Text(1u << 20);
    harvix::filters::ExtractPackageText(*Package, Text);
    Text.TakeChunks();
    return 0;
}
