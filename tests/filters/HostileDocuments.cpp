/*
 * Builds crafted documents in memory and hands them to the zip, OLE2 and PDF writers. The .docx
 * comes from zip entries, the Word 97 .doc from two byte vectors filled field by field through
 * PutU16 and PutU32, and the PDFs from lists of object bodies. The writers keep no state between
 * calls.
 */
#include "HostileDocuments.h"

#include "Ole2Writer.h"
#include "Pdf.h"
#include "ZipWriter.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace harvix::filters::test {
namespace {

// Prefix of the relationship type names; the header type is this plus "/header".
const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Little-endian: PutU16(B, 0, 0xA5EC) stores 0xEC at B[0] and 0xA5 at B[1]. At + 1, or At + 3 for
// PutU32, must lie inside B.
void PutU16(std::vector<std::uint8_t>& B, std::size_t At, std::uint16_t V) {
    B[At] = static_cast<std::uint8_t>(V);
    B[At + 1] = static_cast<std::uint8_t>(V >> 8);
}

void PutU32(std::vector<std::uint8_t>& B, std::size_t At, std::uint32_t V) {
    for (int I = 0; I < 4; ++I)
        B[At + I] = static_cast<std::uint8_t>(V >> (8 * I));
}

void WritePdf(const std::string& Path, const std::vector<std::string>& Objects) {
    std::ofstream(Path, std::ios::binary) << harvix::test::PdfOfObjects(Objects);
}

} // namespace

bool WriteManyEntriesDocx(const std::string& Path, int Entries, int References) {
    std::vector<ZipEntry> Package =
        WordPackage("<w:p><w:r><w:t>many.entries@example.com</w:t></w:r></w:p>");
    std::string Rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string Header = Rel + "/header";
    // References relationships all name one missing part, then 1000 more name one real header. A
    // reader that followed each reference would open header1.xml 1000 times.
    for (int I = 0; I < References; ++I)
        Rels += "<Relationship Id=\"m" + std::to_string(I) + "\" Type=\"" + Header +
                "\" Target=\"missing.xml\"/>";
    for (int I = 0; I < 1000; ++I)
        Rels += "<Relationship Id=\"h" + std::to_string(I) + "\" Type=\"" + Header +
                "\" Target=\"header1.xml\"/>";
    Rels += "</Relationships>";
    Package.push_back({"word/_rels/document.xml.rels", Rels});
    Package.push_back(
        {"word/header1.xml",
         "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:p><w:r><w:t>header.once@example.com</w:t></w:r></w:p></w:hdr>"});
    for (int I = 0; I < Entries; ++I)
        Package.push_back({"filler/part" + std::to_string(I) + ".xml", "<x/>"});
    return WriteZip(Path, Package);
}

bool WriteManyPiecesDoc(const std::string& Path, int Pieces) {
    constexpr std::size_t StreamBytes = 1u << 20;
    constexpr std::size_t TextAt = 0x800;
    constexpr std::uint32_t PieceCharacters = 40000;
    std::vector<std::uint8_t> Word(StreamBytes, 0);
    PutU16(Word, 0x00, 0xA5EC); // Word's identifier
    PutU16(Word, 0x02, 0x00C1); // Word 97
    PutU16(Word, 0x0A, 0x0200); // the piece table is in "1Table"
    PutU16(Word, 0x20, 0);      // no shorts
    PutU16(Word, 0x22, 22);     // 22 longs
    const std::size_t Longs = 0x24;
    // Equal to the last character position written into the table below. For 100,000 pieces this
    // is 40,000 × 100,000 = 4,000,000,000, which still fits in 32 bits; above 107,374 pieces it
    // would wrap.
    PutU32(Word, Longs + 4 * 3, PieceCharacters * static_cast<std::uint32_t>(Pieces));
    const std::size_t PairCountAt = Longs + 4 * 22;
    PutU16(Word, PairCountAt, 93);
    const std::size_t Pairs = PairCountAt + 2;
    const std::string Text = "many.pieces@example.com\r";
    for (std::size_t I = 0; I < Text.size(); ++I)
        Word[TextAt + I] = static_cast<std::uint8_t>(Text[I]);

    const std::size_t Count = static_cast<std::size_t>(Pieces);
    // One byte 0x02, a 32-bit length of the rest, Count + 1 character positions, then Count 8-byte
    // descriptors. For 100,000 pieces that is 5 + 400,004 + 800,000 = 1,200,009 bytes.
    std::vector<std::uint8_t> Table(5 + 4 * (Count + 1) + 8 * Count, 0);
    Table[0] = 0x02;
    PutU32(Table, 1, static_cast<std::uint32_t>(Table.size() - 5));
    for (std::size_t I = 0; I <= Count; ++I)
        PutU32(Table, 5 + 4 * I, static_cast<std::uint32_t>(I * PieceCharacters));
    for (std::size_t I = 0; I < Count; ++I) {
        // 8-bit text; a few hundred different starts, each repeated again and again.
        const std::uint32_t Offset = static_cast<std::uint32_t>(TextAt + (I % 500));
        PutU32(Table, 5 + 4 * (Count + 1) + 8 * I + 2, (Offset * 2) | 0x40000000);
    }
    // Pair 33 names the whole 1Table stream, offset 0 and length Table.size(), so the table is
    // found at its start.
    PutU32(Word, Pairs + 8 * 33, 0);
    PutU32(Word, Pairs + 8 * 33 + 4, static_cast<std::uint32_t>(Table.size()));
    return WriteOle2(Path, {{"WordDocument", Word}, {"1Table", Table}});
}

void WritePdfClaimingPages(const std::string& Path, long long Count) {
    WritePdf(Path, {"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [] /Count " + std::to_string(Count) + " >>"});
}

void WritePdfWithBrokenPageTree(const std::string& Path) {
    WritePdf(Path, {"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [9 0 R 2 0 R] /Count 3 >>"});
}

} // namespace harvix::filters::test
