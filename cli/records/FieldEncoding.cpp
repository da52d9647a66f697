/*
 * Encodes text fields for output: ValidUtf8 repairs raw bytes into UTF-8, and AppendCsvField and
 * AppendJsonString quote and escape a field into the output string.
 */
#include "FieldEncoding.h"

#include <utf8proc.h>

namespace harvix::cli {

std::string ValidUtf8(std::string_view Bytes) {
    std::string Out;
    Out.reserve(Bytes.size());
    const auto* Data = reinterpret_cast<const utf8proc_uint8_t*>(Bytes.data());
    std::size_t Pos = 0;
    while (Pos < Bytes.size()) {
        if (static_cast<unsigned char>(Bytes[Pos]) < 0x80) {
            Out.push_back(Bytes[Pos++]);
            continue;
        }
        utf8proc_int32_t CodePoint = 0;
        const utf8proc_ssize_t Length = utf8proc_iterate(
            Data + Pos, static_cast<utf8proc_ssize_t>(Bytes.size() - Pos), &CodePoint);
        // A bad byte is replaced on its own and scanning resumes at the next byte, so "\xC3("
        // becomes U+FFFD followed by "(".
        if (Length > 0) {
            Out.append(Bytes.substr(Pos, static_cast<std::size_t>(Length)));
            Pos += static_cast<std::size_t>(Length);
        } else {
            Out.append("\xEF\xBF\xBD");
            ++Pos;
        }
    }
    return Out;
}

void AppendCsvField(std::string& Out, std::string_view Field) {
    // A field with none of these characters is copied bare, and an empty one as nothing; a"b,c
    // becomes "a""b,c".
    if (Field.find_first_of(",\"\r\n") == std::string_view::npos) {
        Out.append(Field);
        return;
    }
    Out.push_back('"');
    for (char C : Field) {
        if (C == '"')
            Out.push_back('"');
        Out.push_back(C);
    }
    Out.push_back('"');
}

void AppendJsonString(std::string& Out, std::string_view Utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    Out.push_back('"');
    for (char C : Utf8) {
        // Comparisons use the unsigned byte, since a signed char would make bytes of 0x80 and up
        // negative and so fall below 0x20.
        const auto Byte = static_cast<unsigned char>(C);
        switch (C) {
        case '"':
            Out.append("\\\"");
            break;
        case '\\':
            Out.append("\\\\");
            break;
        case '\n':
            Out.append("\\n");
            break;
        case '\r':
            Out.append("\\r");
            break;
        case '\t':
            Out.append("\\t");
            break;
        default:
            if (Byte < 0x20) {
                Out.append("\\u00");
                Out.push_back(Hex[Byte >> 4]);
                Out.push_back(Hex[Byte & 15]);
            } else {
                Out.push_back(C);
            }
        }
    }
    Out.push_back('"');
}

} // namespace harvix::cli
