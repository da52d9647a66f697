/*
 * Converts between UTF-8 and UTF-16, writing U+FFFD for anything malformed instead of failing.
 * AppendUtf8AsUtf16 decodes the sequence each lead byte starts and checks its continuation bytes,
 * overlong forms, the surrogate range and the upper bound; it writes through PutCodePoint.
 * Utf8ToUtf16 applies it to a fresh string. Utf16ToUtf8 joins valid surrogate pairs and encodes
 * one to four bytes per code point.
 */
#include "Utf.h"

#include <cstdint>

namespace harvix::filters {
namespace {

constexpr char16_t Replacement = 0xFFFD;

// Writes Cp at Out and returns the position after it.
char16_t* PutCodePoint(char32_t Cp, char16_t* Out) {
    // Code points above 0xFFFF become a surrogate pair. For example, U+1F600 minus 0x10000 is
    // 0xF600; the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
    if (Cp < 0x10000) {
        *Out++ = static_cast<char16_t>(Cp);
        return Out;
    }
    Cp -= 0x10000;
    *Out++ = static_cast<char16_t>(0xD800 + (Cp >> 10));
    *Out++ = static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
    return Out;
}

} // namespace

void AppendUtf8AsUtf16(std::string_view Utf8, std::u16string& Out) {
    // UTF-16 never needs more units than UTF-8 has bytes: size once, write, trim.
    const std::size_t Before = Out.size();
    // Only a four-byte sequence yields two units; every other case writes one unit and consumes at
    // least one byte, so Write never passes the resized end.
    Out.resize(Before + Utf8.size());
    char16_t* Write = Out.data() + Before;
    const auto* P = reinterpret_cast<const std::uint8_t*>(Utf8.data());
    const auto* End = P + Utf8.size();
    while (P < End) {
        const std::uint8_t Lead = *P;
        if (Lead < 0x80) {
            *Write++ = Lead;
            ++P;
            continue;
        }
        int Length = 0;
        char32_t Cp = 0;
        char32_t Min = 0;
        if ((Lead & 0xE0) == 0xC0) {
            // The lead byte's high bits give the length. Min is the smallest code point that
            // length may carry, so an overlong form such as C0 80 for NUL fails the Cp < Min check
            // below.
            Length = 2, Cp = Lead & 0x1F, Min = 0x80;
        } else if ((Lead & 0xF0) == 0xE0) {
            Length = 3, Cp = Lead & 0x0F, Min = 0x800;
        } else if ((Lead & 0xF8) == 0xF0) {
            Length = 4, Cp = Lead & 0x07, Min = 0x10000;
        } else {
            *Write++ = Replacement;
            ++P;
            continue;
        }
        int Taken = 1;
        // Stops at the first byte that is not a continuation, or at the end of input.
        while (Taken < Length && P + Taken < End && (P[Taken] & 0xC0) == 0x80) {
            Cp = (Cp << 6) | (P[Taken] & 0x3F);
            ++Taken;
        }
        if (Taken < Length || Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) {
            *Write++ = Replacement;
            // P advances by Taken, not Length, so the byte that broke a sequence is decoded afresh
            // as a lead. For example, E2 82 41 gives U+FFFD and then 'A'. A complete but invalid
            // sequence becomes a single U+FFFD.
            P += Taken;
            continue;
        }
        Write = PutCodePoint(Cp, Write);
        P += Length;
    }
    Out.resize(static_cast<std::size_t>(Write - Out.data()));
}

std::u16string Utf8ToUtf16(std::string_view Utf8) {
    std::u16string Out;
    // This matches the resize the append performs, so the buffer is allocated once.
    Out.reserve(Utf8.size());
    AppendUtf8AsUtf16(Utf8, Out);
    return Out;
}

std::string Utf16ToUtf8(std::u16string_view Utf16) {
    std::string Out;
    // One byte per unit is only a lower bound; non-ASCII text grows past it.
    Out.reserve(Utf16.size());
    for (std::size_t I = 0; I < Utf16.size(); ++I) {
        char32_t Cp = Utf16[I];
        if (Cp >= 0xD800 && Cp <= 0xDBFF && I + 1 < Utf16.size() && Utf16[I + 1] >= 0xDC00 &&
            Utf16[I + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one is joined. For example, D83D DE00 gives (0x3D
            // << 10) + 0x200 + 0x10000 = 0x1F600.
            Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Utf16[I + 1] - 0xDC00);
            ++I;
        } else if (Cp >= 0xD800 && Cp <= 0xDFFF) {
            // A lone surrogate of either kind becomes U+FFFD, which then encodes as three bytes.
            Cp = Replacement;
        }
        if (Cp < 0x80) {
            Out.push_back(static_cast<char>(Cp));
        } else if (Cp < 0x800) {
            Out.push_back(static_cast<char>(0xC0 | (Cp >> 6)));
            Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
        } else if (Cp < 0x10000) {
            Out.push_back(static_cast<char>(0xE0 | (Cp >> 12)));
            Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
        } else {
            Out.push_back(static_cast<char>(0xF0 | (Cp >> 18)));
            Out.push_back(static_cast<char>(0x80 | ((Cp >> 12) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
        }
    }
    return Out;
}

} // namespace harvix::filters
