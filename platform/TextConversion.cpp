/*
 * Converts between UTF-8 and UTF-16 and from Windows-1252 to UTF-8. DecodeUtf8At is the one
 * decoder behind both Utf8ToUtf16 and IsValidUtf8, so whatever one accepts the other decodes
 * without replacement. AppendCodePoint is the one encoder behind the UTF-16 and Windows-1252
 * paths. Bad input never stops a conversion: ill-formed UTF-8 bytes become U+FFFD and unpaired
 * surrogates become '?'.
 */
#include "TextConversion.h"

#include <array>
#include <cstdint>

namespace harvix::platform {
namespace {

// Chooses 1 to 4 bytes by the size of C; for example, 0xE9 is below 0x800 and becomes C3 A9.
void AppendCodePoint(char32_t C, std::string& Out) {
    if (C < 0x80) {
        Out.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    }
}

bool IsHigh(char16_t U) {
    return U >= 0xD800 && U <= 0xDBFF;
}
bool IsLow(char16_t U) {
    return U >= 0xDC00 && U <= 0xDFFF;
}

// Length of the well-formed UTF-8 sequence at Pos with its code point, or 0 when ill-formed.
std::size_t DecodeUtf8At(std::string_view Text, std::size_t Pos, char32_t& C) {
    // Pos must be below Text.size(), and both callers loop only while it is.
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char B0 = Byte(Pos);
    if (B0 < 0x80) {
        C = B0;
        return 1;
    }
    std::size_t Length;
    char32_t Min;
    // Lead bytes C0, C1 and F5..FF are refused outright: C0 and C1 could only start overlong
    // forms, and F5 and above would exceed 0x10FFFF.
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Length = 2, C = B0 & 0x1F, Min = 0x80;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Length = 3, C = B0 & 0x0F, Min = 0x800;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Length = 4, C = B0 & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of Text is refused; for example, E2 82 as the last two bytes.
    if (Text.size() - Pos < Length)
        return 0;
    for (std::size_t I = 1; I < Length; ++I) {
        const unsigned char B = Byte(Pos + I);
        if ((B & 0xC0) != 0x80)
            return 0;
        // For C3 A9, C starts at 3, then becomes (3 << 6) | 0x29 = 0xE9.
        C = (C << 6) | (B & 0x3F);
    }
    // Min rejects overlong three- and four-byte forms such as E0 80 80, which would decode to 0.
    // Surrogate code points are refused because UTF-8 cannot carry them.
    if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
        return 0;
    return Length;
}

} // namespace

void AppendUtf16AsUtf8(std::u16string_view Text, std::string& Out) {
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char16_t U = Text[I];
        if (U < 0x80) {
            Out.push_back(static_cast<char>(U));
        } else if (IsHigh(U) && I + 1 < Text.size() && IsLow(Text[I + 1])) {
            // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendCodePoint(0x10000 + ((char32_t(U) - 0xD800) << 10) + (Text[I + 1] - 0xDC00), Out);
            // Skips the low half already consumed.
            ++I;
        } else if (IsHigh(U) || IsLow(U)) {
            Out.push_back('?');
        } else {
            AppendCodePoint(U, Out);
        }
    }
}

std::string Utf16ToUtf8(std::u16string_view Text) {
    std::string Out;
    // Each unit gives at least one byte, so Text.size() is a lower bound on the output.
    Out.reserve(Text.size());
    AppendUtf16AsUtf8(Text, Out);
    return Out;
}

std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string Out;
    Out.reserve(Text.size());
    for (std::size_t Pos = 0; Pos < Text.size();) {
        char32_t C;
        const std::size_t Length = DecodeUtf8At(Text, Pos, C);
        if (Length == 0) {
            Out.push_back(u'\uFFFD');
            // Only one byte is replaced at a time, so a truncated E2 82 becomes two U+FFFD, one
            // per byte.
            ++Pos;
            continue;
        }
        Pos += Length;
        if (C >= 0x10000) {
            // Reverses the pair arithmetic: 0x1F600 - 0x10000 = 0xF600, giving a high unit of D800
            // + 0x3D and a low unit of DC00 + 0x200.
            C -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(C));
        }
    }
    return Out;
}

bool IsValidUtf8(std::string_view Text) {
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        // Runs of ASCII are the common case; skip them a byte at a time without decoding.
        if (static_cast<unsigned char>(Text[Pos]) < 0x80) {
            ++Pos;
            continue;
        }
        char32_t C;
        const std::size_t Length = DecodeUtf8At(Text, Pos, C);
        if (Length == 0)
            return false;
        Pos += Length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view Text) {
    // 0x80..0x9F; the rest of the upper half equals Latin-1.
    static constexpr std::array<char16_t, 32> High = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 8);
    for (const char Ch : Text) {
        const auto B = static_cast<unsigned char>(Ch);
        if (B < 0x80)
            Out.push_back(Ch);
        else if (B < 0xA0)
            AppendCodePoint(High[B - 0x80], Out);
        else
            AppendCodePoint(B, Out);
    }
    return Out;
}

} // namespace harvix::platform
