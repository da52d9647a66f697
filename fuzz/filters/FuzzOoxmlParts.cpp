// Any bytes as the XML of a Word body, a worksheet with its shared strings and cell notes, or a
// slide with its notes, inside an otherwise well-formed package: the XML readers without the
// zip in the way.
#include "MemoryPackage.h"
#include "OoxmlText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Used both as the prefix of every relationship Type written below and as the namespace bound to
// r: in the workbook and presentation parts.
const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Each pair is (type name, target), and the type name becomes both the Id and the last segment of
// the Type, so {"footnotes", "notes.xml"} yields Id="footnotes" Type=".../relationships/footnotes"
// Target="notes.xml". The text is concatenated without escaping, so only the fixed names in this
// file go in.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& Items) {
    std::string Xml = "<Relationships>";
    for (const auto& [Type, Target] : Items)
        Xml += "<Relationship Id=\"" + Type + "\" Type=\"" + Rel + "/" + Type + "\" Target=\"" +
               Target + "\"/>";
    return Xml + "</Relationships>";
}

// Kind 0 builds a word-processing package, 1 a spreadsheet, and any other value a presentation.
// The fixed parts lead the reader from _rels/.rels to every part that holds Xml, so the same fuzz
// bytes reach the body, notes, comments, threaded comments and shared strings readers.
std::vector<std::pair<std::string, std::string>> Parts(int Kind, const std::string& Xml) {
    switch (Kind) {
    case 0:
        return {{"_rels/.rels", Relationships({{"officeDocument", "word/document.xml"}})},
                {"word/document.xml", Xml},
                {"word/_rels/document.xml.rels", Relationships({{"footnotes", "notes.xml"}})},
                {"word/notes.xml", Xml}};
    case 1:
        // The sheet's r:id "worksheet" resolves because Relationships uses the type name as the
        // Id.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    // The first byte only picks the kind. Size < 1 is turned away above, so Data[0] exists, and a
    // one-byte input gives empty XML.
    const std::string Xml(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    // Data[0] % 3 maps any byte to 0, 1 or 2; for example, 7 gives 1, the spreadsheet.
    const std::string Package = BuildMemoryPackage(Parts(Data[0] % 3, Xml));
    // 8u << 20 is 8,388,608 bytes.
    auto Opened =
        harvix::filters::ZipPackage::OpenMemory(Package.data(), Package.size(), {8u << 20, 200});
    // A failure here points at BuildMemoryPackage or the opener, never at the fuzz bytes, which
    // sit only inside parts.
    if (!Opened)
        __builtin_trap(); // the package built here is always well-formed
    harvix::filters::DocumentText Text(1u << 20);
    harvix::filters::ExtractPackageText(*Opened, Text);
    // Draining the collected chunks runs the output side as well as the extraction.
    Text.TakeChunks();
    return 0;
}
