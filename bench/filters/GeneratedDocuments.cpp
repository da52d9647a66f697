/*
 * Writes two benchmark inputs from seeded pseudo-random text, so each file comes out the same on
 * every run: an uncompressed PDF built object by object with its cross-reference table, and a
 * .docx zip holding a relationships part and one large document.xml. Both take their lines from
 * Line, which joins words from a 16-word list and puts an address on every seventh line.
 */
#include "GeneratedDocuments.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <vector>
#include <zip.h>

namespace harvix::bench {
namespace {

const char* const Words[] = {"harbour", "rowing", "club",   "regatta", "season", "crew",
                             "letter",  "notice", "member", "boat",    "river",  "race",
                             "coach",   "oar",    "dock",   "training"};

std::string Line(std::mt19937& Random, int Number) {
    std::string Text;
    while (Text.size() < 70) {
        if (!Text.empty())
            Text += ' ';
        // The modulus 16 matches the number of entries in Words, so every index is in range.
        Text += Words[Random() % 16];
    }
    if (Number % 7 == 0)
        Text += " member" + std::to_string(Number) + "@example.org";
    return Text;
}

} // namespace

void WritePdf(const std::string& Path, int Pages, int LinesPerPage) {
    std::mt19937 Random(7);
    std::string Pdf = "%PDF-1.4\n";
    std::vector<std::size_t> Offsets;
    // The offset is taken before the header is written, as the xref table needs. The object number
    // is read after push_back, so the n-th call writes object n, and the order of the calls below
    // fixes every number.
    const auto Object = [&](const std::string& Body) {
        Offsets.push_back(Pdf.size());
        Pdf += std::to_string(Offsets.size()) + " 0 obj\n" + Body + "\nendobj\n";
    };
    // 1: catalog, 2: page tree, 3: font, then a page and its content for each page.
    Object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string Kids;
    // Page Page is object 4 + 2 * Page and its content stream is the next object: page 0 is
    // objects 4 and 5, page 1 is 6 and 7.
    for (int Page = 0; Page < Pages; ++Page)
        Kids += std::to_string(4 + 2 * Page) + " 0 R ";
    Object("<< /Type /Pages /Count " + std::to_string(Pages) + " /Kids [" + Kids + "] >>");
    Object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    int Number = 0;
    for (int Page = 0; Page < Pages; ++Page) {
        Object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 "
               "3 0 R >> >> /Contents " +
               std::to_string(5 + 2 * Page) + " 0 R >>");
        // The stream selects F1 at 9 points with an 11-unit leading and starts at (40, 800). Each
        // line is shown with Tj and then T* moves down; the words and addresses contain no
        // parentheses or backslashes, so they need no escaping.
        std::string Content = "BT /F1 9 Tf 11 TL 40 800 Td\n";
        for (int L = 0; L < LinesPerPage; ++L)
            Content.append("(").append(Line(Random, ++Number)).append(") Tj T*\n");
        Content += "ET";
        // /Length is measured on Content alone, before the newline that precedes endstream.
        Object("<< /Length " + std::to_string(Content.size()) + " >>\nstream\n" + Content +
               "\nendstream");
    }
    const std::size_t Xref = Pdf.size();
    // Entry 0 is the head of the free list, so the table counts one more than the number of
    // objects. The format below gives each entry exactly 20 bytes.
    Pdf += "xref\n0 " + std::to_string(Offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t Offset : Offsets) {
        char Entry[32];
        std::snprintf(Entry, sizeof Entry, "%010zu 00000 n \n", Offset);
        Pdf += Entry;
    }
    Pdf += "trailer\n<< /Size " + std::to_string(Offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(Xref) + "\n%%EOF\n";
    std::ofstream(Path, std::ios::binary) << Pdf;
}

std::size_t WriteDocx(const std::string& Path, std::size_t TargetBytes) {
    std::mt19937 Random(11);
    const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string Rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" Type=\"" +
        Rel + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    std::string Xml = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                      "2006/main\"><w:body>";
    // Markup and a small vocabulary compress about 12:1.
    const std::size_t XmlBytes = TargetBytes * 12;
    int Number = 0;
    // The loop stops after the paragraph that reaches XmlBytes, so it overshoots by less than one
    // paragraph. Each paragraph adds a second run holding a random number.
    while (Xml.size() < XmlBytes) {
        Xml += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/><w:spacing w:after=\"120\"/></w:pPr>"
               "<w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr><w:t xml:space=\"preserve\">";
        Xml += Line(Random, ++Number);
        Xml += "</w:t></w:r><w:r><w:t>";
        Xml += std::to_string(Random());
        Xml += "</w:t></w:r></w:p>";
    }
    Xml += "</w:body></w:document>";
    int Error = 0;
    // libzip reads the buffer sources when zip_close writes the archive, so Rels and Xml must live
    // until that call.
    zip_t* Archive = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    zip_file_add(Archive, "_rels/.rels", zip_source_buffer(Archive, Rels.data(), Rels.size(), 0),
                 0);
    zip_file_add(Archive, "word/document.xml",
                 zip_source_buffer(Archive, Xml.data(), Xml.size(), 0), 0);
    zip_close(Archive);
    // The size returned is the uncompressed XML, not the archive on disk.
    return Xml.size();
}

} // namespace harvix::bench
