// Any bytes as the content.xml, styles.xml or manifest of an OpenDocument package: the
// OpenDocument walker without the zip in the way.
#include "MemoryPackage.h"
#include "OdfText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    const std::string Xml(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    std::vector<std::pair<std::string, std::string>> Parts = {
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml", Data[0] % 3 == 0 ? Xml : "<document-content/>"}};
    if (Data[0] % 3 == 1)
        Parts.emplace_back("styles.xml", Xml);
    else if (Data[0] % 3 == 2)
        Parts.emplace_back("META-INF/manifest.xml", Xml);
    const std::string Package = BuildMemoryPackage(Parts);
    auto Opened =
        harvix::filters::ZipPackage::OpenMemory(Package.data(), Package.size(), {8u << 20, 200});
    if (!Opened)
        __builtin_trap(); // the package built here is always well-formed
    harvix::filters::DocumentText Text(1u << 20);
    harvix::filters::ExtractOdfPackageText(*Opened, Text);
    Text.TakeChunks();
    return 0;
}
