// What a file is, from its name and its first bytes, as real files of each kind show it.
#include "FileType.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace harvix::sources {
namespace {

// Reads the whole fixture in binary mode from the HARVIX_FILTER_FIXTURES folder and keeps only the
// first FileTypeHeadSize bytes, the same head DetectFileType is given. A shorter file comes back
// whole, and one that cannot be opened comes back empty.
std::string Fixture(const std::string& Name) {
    std::ifstream In(std::string(HARVIX_FILTER_FIXTURES) + "/" + Name, std::ios::binary);
    std::ostringstream Bytes;
    Bytes << In.rdbuf();
    return Bytes.str().substr(0, FileTypeHeadSize);
}

TEST(DetectFileType, NameWhenTheContentAgreesContentOtherwise) {
    const std::string Pdf = Fixture("letter.pdf");
    const std::string Docx = Fixture("letter.docx");
    const std::string Doc = Fixture("letter.doc");
    const std::string Rtf = Fixture("letter-rtf.doc");
    ASSERT_FALSE(Pdf.empty());
    struct {
        std::string Name;
        std::string Head;
        TFileKind Kind;
        std::string Extension;
    } const Cases[] = {
        {"letter.pdf", Pdf, TFileKind::Document, ".pdf"},
        {"REPORT.PDF", Pdf, TFileKind::Document, ".pdf"},
        {"download", Docx, TFileKind::Document, ".docx"},
        {"notes.txt", Pdf, TFileKind::Document, ".pdf"},
        {"letter.doc", Doc, TFileKind::Document, ".doc"},
        // Exports saved under an Office name are read as what they are.
        {"letter.doc", Rtf, TFileKind::Document, ".rtf"},
        {"table.xls", "name\tmail\nAnn\tann@example.com\n", TFileKind::Text, ""},
        {"page.doc", "<!DOCTYPE html><html><body>x</body></html>\n", TFileKind::Text, ""},
        {"dump.log", "2024-01-01 from=<a@example.com>\n", TFileKind::Text, ""},
        {"dump.log", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10),
         TFileKind::Archive, ""},
        {"short.txt", "a", TFileKind::Text, ""},
        {"empty.doc", "", TFileKind::Text, ""},
        {"binary.bin", std::string("\x01\x02\x03\x00\xFF", 5), TFileKind::Text, ""},
    };
    // Each failure message carries the case's name, since several rows share a name such as
    // dump.log.
    for (const auto& Case : Cases) {
        const TFileType Type = DetectFileType(Case.Name, Case.Head);
        EXPECT_EQ(Type.Kind, Case.Kind) << Case.Name;
        EXPECT_EQ(Type.DocumentExtension, Case.Extension) << Case.Name;
    }
}

} // namespace
} // namespace harvix::sources
