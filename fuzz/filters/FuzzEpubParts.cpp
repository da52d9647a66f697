// Any bytes as the container, the package document or a content document of an EPUB book: the
// EPUB readers, XML and HTML, without the zip in the way.
#include "EpubText.h"
#include "MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string Container = "<container><rootfiles><rootfile full-path=\"OEBPS/book.opf\" "
                              "media-type=\"application/oebps-package+xml\"/></rootfiles>"
                              "</container>";
const std::string Opf = "<package><manifest><item id=\"a\" href=\"a.xhtml\" "
                        "media-type=\"application/xhtml+xml\"/><item id=\"b\" href=\"b.xhtml\" "
                        "media-type=\"application/xhtml+xml\"/></manifest><spine>"
                        "<itemref idref=\"b\"/><itemref idref=\"a\"/></spine></package>";
const std::string Page = "<html><body><p>Write <a href=\"mailto:a@example.org\">us</a></p>"
                         "</body></html>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    const std::string Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const int Kind = Data[0] % 3;
    const std::string Package =
        BuildMemoryPackage({{"mimetype", "application/epub+zip"},
                            {"META-INF/container.xml", Kind == 0 ? Bytes : Container},
                            {"OEBPS/book.opf", Kind == 1 ? Bytes : Opf},
                            {"OEBPS/a.xhtml", Kind == 2 ? Bytes : Page},
                            {"OEBPS/b.xhtml", Page}});
    auto Opened =
        harvix::filters::ZipPackage::OpenMemory(Package.data(), Package.size(), {8u << 20, 200});
    if (!Opened)
        __builtin_trap(); // the package built here is always well-formed
    harvix::filters::DocumentText Text(1u << 20);
    harvix::filters::ExtractEpubPackageText(*Opened, Text);
    Text.TakeChunks();
    return 0;
}
