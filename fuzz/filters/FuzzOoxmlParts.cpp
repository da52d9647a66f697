// Any bytes as the XML of a Word body, a worksheet with its shared strings and cell notes, or a
// slide with its notes, inside an otherwise well-formed package: the XML readers without the
// zip in the way.
#include "OoxmlText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <zip.h>

namespace {

const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Relationships(const std::vector<std::pair<std::string, std::string>>& Items) {
    std::string Xml = "<Relationships>";
    for (const auto& [Type, Target] : Items)
        Xml += "<Relationship Id=\"" + Type + "\" Type=\"" + Rel + "/" + Type + "\" Target=\"" +
               Target + "\"/>";
    return Xml + "</Relationships>";
}

std::vector<std::pair<std::string, std::string>> Parts(int Kind, const std::string& Xml) {
    switch (Kind) {
    case 0:
        return {{"_rels/.rels", Relationships({{"officeDocument", "word/document.xml"}})},
                {"word/document.xml", Xml},
                {"word/_rels/document.xml.rels", Relationships({{"footnotes", "notes.xml"}})},
                {"word/notes.xml", Xml}};
    case 1:
        return {
            {"_rels/.rels", Relationships({{"officeDocument", "xl/workbook.xml"}})},
            {"xl/workbook.xml", "<workbook xmlns:r=\"" + Rel +
                                    "\"><sheets><sheet r:id=\"worksheet\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             Relationships({{"worksheet", "sheet.xml"}, {"sharedStrings", "strings.xml"}})},
            {"xl/sheet.xml", Xml},
            {"xl/_rels/sheet.xml.rels",
             Relationships({{"comments", "notes.xml"}, {"threadedComment", "thread.xml"}})},
            {"xl/notes.xml", Xml},
            {"xl/thread.xml", Xml},
            {"xl/strings.xml", Xml}};
    default:
        return {{"_rels/.rels", Relationships({{"officeDocument", "ppt/presentation.xml"}})},
                {"ppt/presentation.xml", "<presentation xmlns:r=\"" + Rel +
                                             "\"><sldIdLst><sldId r:id=\"slide\"/></sldIdLst>"
                                             "</presentation>"},
                {"ppt/_rels/presentation.xml.rels", Relationships({{"slide", "slide.xml"}})},
                {"ppt/slide.xml", Xml},
                {"ppt/_rels/slide.xml.rels", Relationships({{"notesSlide", "notes.xml"}})},
                {"ppt/notes.xml", Xml}};
    }
}

// The package, stored without compression, in memory.
std::string BuildPackage(const std::vector<std::pair<std::string, std::string>>& Entries) {
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, &Error);
    zip_source_keep(Buffer);
    zip_t* Archive = zip_open_from_source(Buffer, ZIP_TRUNCATE, &Error);
    for (const auto& [Name, Data] : Entries) {
        zip_source_t* Source = zip_source_buffer(Archive, Data.data(), Data.size(), 0);
        const zip_int64_t Index = zip_file_add(Archive, Name.c_str(), Source, 0);
        zip_set_file_compression(Archive, static_cast<zip_uint64_t>(Index), ZIP_CM_STORE, 0);
    }
    zip_close(Archive);
    std::string Bytes;
    zip_stat_t Stat;
    if (zip_source_stat(Buffer, &Stat) == 0 && zip_source_open(Buffer) == 0) {
        Bytes.resize(Stat.size);
        zip_source_read(Buffer, Bytes.data(), Bytes.size());
        zip_source_close(Buffer);
    }
    zip_source_free(Buffer);
    zip_error_fini(&Error);
    return Bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    const std::string Xml(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const std::string Package = BuildPackage(Parts(Data[0] % 3, Xml));
    auto Opened =
        harvix::filters::ZipPackage::OpenMemory(Package.data(), Package.size(), {8u << 20, 200});
    if (!Opened)
        __builtin_trap(); // the package built here is always well-formed
    harvix::filters::DocumentText Text(1u << 20);
    harvix::filters::ExtractPackageText(*Opened, Text);
    Text.TakeChunks();
    return 0;
}
