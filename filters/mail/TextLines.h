// The decoded text of one mail part, cut into lines as it arrives in pieces: a mailbox's
// ">From " escape is undone, and text without a declared charset is read as UTF-8 where it is
// valid, else in the fallback charsets.
#pragma once

#include "DocumentText.h"

#include <string>
#include <string_view>

namespace harvix::filters {

class TextLines {
public:
    using Decode8Bit = std::string (*)(std::string_view Line);

    // Unescape: the part's lines stand as written in a mailbox. Fallback: decodes a line that
    // is no valid UTF-8; null when the text is UTF-8 already.
    TextLines(DocumentText& Text, bool Unescape, Decode8Bit Fallback)
        : Text(Text), Unescape(Unescape), Fallback(Fallback) {}

    void Add(std::string_view Bytes);
    void Finish();

private:
    void Line(std::string_view Bytes);

    DocumentText& Text;
    const bool Unescape;
    const Decode8Bit Fallback;
    std::string Pending;
};

// Whether Bytes is valid UTF-8.
bool IsUtf8(std::string_view Bytes);

} // namespace harvix::filters
