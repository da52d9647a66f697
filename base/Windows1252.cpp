/*
 * Converts Windows-1252 bytes to UTF-8. Bytes below 80 hex are copied unchanged, and every other
 * byte is turned into a code point and passed to AppendUtf8. Windows1252ToUtf8 is the form that
 * returns a new string.
 */
#include "Windows1252.h"

#include "Utf8.h"

#include <array>

namespace harvix::base {

char32_t Windows1252ToCodePoint(unsigned char Byte) {
    // 80..9F; the rest of the upper half equals Latin-1.
    static constexpr std::array<char16_t, 32> High = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Every byte outside 80..9F is returned as its own code point; for example, byte E9 gives
    // U+00E9.
    return Byte >= 0x80 && Byte < 0xA0 ? High[Byte - 0x80] : Byte;
}

void AppendWindows1252AsUtf8(std::string_view Text, std::string& Out) {
    // This adds one spare byte per eight of input, which covers text with few bytes above 7F;
    // denser text only makes the string grow again.
    Out.reserve(Out.size() + Text.size() + Text.size() / 8);
    for (const char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte < 0x80)
            Out.push_back(C);
        else
            AppendUtf8(Windows1252ToCodePoint(Byte), Out);
    }
}

std::string Windows1252ToUtf8(std::string_view Text) {
    std::string Out;
    AppendWindows1252AsUtf8(Text, Out);
    return Out;
}

} // namespace harvix::base
