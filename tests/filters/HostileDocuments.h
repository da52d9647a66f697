// Crafted documents whose structure asks for far more work than their size: many entries and
// references in a package, many pieces over one stream, page trees that lead nowhere. Tests
// read them; harvix_make_hostile_documents writes them for timing by hand.
#pragma once

#include <string>

namespace harvix::filters::test {

// A .docx holding "many.entries@example.com", Entries filler parts, References header
// relationships to one missing part and 1000 to one real header ("header.once@example.com").
bool WriteManyEntriesDocx(const std::string& Path, int Entries, int References);

// A Word 97 .doc whose piece table has Pieces pieces, each naming 40,000 characters of one
// 1 MB stream that holds "many.pieces@example.com" and then only NUL characters.
bool WriteManyPiecesDoc(const std::string& Path, int Pieces);

// A PDF whose page tree claims Count pages and has none.
void WritePdfClaimingPages(const std::string& Path, long long Count);
// A PDF whose page tree names a page object that is not in the file.
void WritePdfWithBrokenPageTree(const std::string& Path);

} // namespace harvix::filters::test
