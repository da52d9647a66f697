// Text of a Word 97-2003 document read through its piece table: every story (body with its
// tables, footnotes, headers and footers, comments, endnotes, text boxes) and the addresses of
// "mailto:" hyperlink fields. catdoc loses the table text of files LibreOffice writes, so the
// pieces are read here and catdoc serves only older Word files.
#pragma once

#include "DocumentText.h"

#include <cstdint>
#include <vector>

namespace harvix::filters {

// False when the streams do not hold a Word 97 or later piece table.
bool ReadWordBinaryText(const std::vector<std::uint8_t>& WordDocument,
                        const std::vector<std::uint8_t>& Table, DocumentText& Text);

struct WordFileInfo {
    bool Word97OrLater = false;
    bool Encrypted = false;
    // "1Table" or "0Table": the stream that holds the piece table.
    const char* TableStream = "0Table";
};

WordFileInfo ReadWordFileInfo(const std::vector<std::uint8_t>& WordDocument);

} // namespace harvix::filters
