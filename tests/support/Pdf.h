// PDF files built byte by byte with a correct cross-reference table, so the tests need no
// document files or tools.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace harvix::test {

// A PDF of the given objects, numbered from 1; the first is the document catalog.
inline std::string PdfOfObjects(const std::vector<std::string>& Objects) {
    std::string Pdf = "%PDF-1.4\n";
    std::vector<std::size_t> Offsets;
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        Offsets.push_back(Pdf.size());
        Pdf += std::to_string(I + 1) + " 0 obj\n" + Objects[I] + "\nendobj\n";
    }
    const std::size_t XrefAt = Pdf.size();
    Pdf += "xref\n0 " + std::to_string(Objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t Offset : Offsets) {
        char Entry[21];
        std::snprintf(Entry, sizeof(Entry), "%010zu 00000 n \n", Offset);
        Pdf += Entry;
    }
    Pdf += "trailer\n<< /Size " + std::to_string(Objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(XrefAt) + "\n%%EOF\n";
    return Pdf;
}

// A one-page PDF with the given line of text in Helvetica.
inline std::string MinimalPdf(const std::string& Text) {
    const std::string Content = "BT /F1 12 Tf 72 720 Td (" + Text + ") Tj ET";
    return PdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(Content.size()) + " >>\nstream\n" + Content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

} // namespace harvix::test
