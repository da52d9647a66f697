// Decoding the 8-bit bytes of an RTF document (\'xx and raw bytes) from its Windows code pages.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace harvix::filters {

// A font whose charset is the document's own (ANSI or default) follows \ansicpg.
inline constexpr int DocumentCodePageMark = -1;

// The code page a font's \fcharset stands for; 0 when the charset names none (symbol fonts).
int CodePageOfCharset(int Charset);

class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Appends Bytes in CodePage to Utf8; an unknown code page reads as Windows-1252 and a byte
    // that does not convert becomes U+FFFD.
    void Decode(int CodePage, std::string_view Bytes, std::string& Utf8);

private:
    void* Converter(int CodePage);
    std::map<int, void*> Converters;
};

} // namespace harvix::filters
