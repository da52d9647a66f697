/*
 * Builds mail text for tests: Base64 and quoted-printable body encodings, a UTF-8 header encoded
 * word, and a multipart body. EncodedWord reuses Base64 and strips its closing line break.
 * Multipart joins parts that the caller has already encoded. Each part's Headers ends in "\n", so
 * the extra "\n" written after it makes the blank line before the body.
 */
#include "MailWriter.h"

namespace harvix::filters::test {

std::string Base64(std::string_view Bytes) {
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Out;
    std::size_t Column = 0;
    for (std::size_t I = 0; I < Bytes.size(); I += 3) {
        const auto Byte = [&](std::size_t K) {
            return K < Bytes.size() ? static_cast<unsigned char>(Bytes[K]) : 0u;
        };
        // Three bytes form one 24-bit group, and Byte gives zero past the end. For "M" (0x4D)
        // alone the group is 0x4D0000, which gives indices 19 and 16, so "TQ" followed by two '='
        // pads.
        const unsigned Group = Byte(I) << 16 | Byte(I + 1) << 8 | Byte(I + 2);
        Out += Digits[Group >> 18 & 63];
        Out += Digits[Group >> 12 & 63];
        Out += I + 1 < Bytes.size() ? Digits[Group >> 6 & 63] : '=';
        Out += I + 2 < Bytes.size() ? Digits[Group & 63] : '=';
        // After 19 groups a line holds 76 characters and is broken. The check below adds the
        // closing CR LF only when a partial line remains, so empty input gives an empty string.
        if ((Column += 4) == 76) {
            Out += "\r\n";
            Column = 0;
        }
    }
    if (Column > 0)
        Out += "\r\n";
    return Out;
}

std::string QuotedPrintable(std::string_view Bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Out;
    std::size_t Column = 0;
    for (const char C : Bytes) {
        const auto U = static_cast<unsigned char>(C);
        if (C == '\n') {
            Out += "\r\n";
            Column = 0;
            continue;
        }
        // The limit is checked before writing, so a line can hold up to 62 characters before its
        // "=" soft break: 59 characters plus one =XX escape.
        if (Column >= 60) {
            Out += "=\r\n";
            Column = 0;
        }
        // '=' is escaped as =3D because it introduces escapes. A bare CR, a tab and non-ASCII
        // bytes take the =XX branch below, while a space is kept as it is.
        if (U >= 33 && U <= 126 && C != '=') {
            Out += C;
            ++Column;
        } else if (C == ' ') {
            Out += ' ';
            ++Column;
        } else {
            Out += '=';
            Out += Hex[U >> 4];
            Out += Hex[U & 15];
            Column += 3;
        }
    }
    return Out;
}

std::string EncodedWord(std::string_view Utf8) {
    std::string Encoded = Base64(Utf8);
    // This trims the CR LF that Base64 ends with. For empty input, find_last_not_of gives npos,
    // and npos + 1 wraps to 0, so erase(0) leaves the string empty.
    Encoded.erase(Encoded.find_last_not_of("\r\n") + 1);
    return "=?UTF-8?B?" + Encoded + "?=";
}

std::string Multipart(const std::string& Boundary, const std::vector<MimePart>& Parts) {
    std::string Out = "This is a multi-part message in MIME format.\n";
    for (const auto& Part : Parts)
        Out += "--" + Boundary + "\n" + Part.Headers + "\n" + Part.Body + "\n";
    // The closing delimiter is the boundary with "--" on both sides. Line ends here are a bare
    // "\n", unlike the CR LF written by the encoders.
    return Out + "--" + Boundary + "--\n";
}

} // namespace harvix::filters::test
