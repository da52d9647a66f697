/*
 * Converts file-name bytes to UTF-16 and back so that every byte sequence survives the round trip.
 * PathToUtf16 decodes each strictly valid UTF-8 sequence, splitting code points above U+FFFF into
 * a surrogate pair. It turns any other byte into U+DC00 plus that byte. PathFromUtf16 joins the
 * pairs again, maps U+DC80..U+DCFF back to single bytes, and writes everything else as UTF-8 with
 * its own PutUtf8.
 */
#include "PathUtf16.h"

#include <cstdint>

namespace harvix::base {
namespace {

// Length of the valid UTF-8 sequence at P (1 to 4), or 0 when the byte there begins none.
std::size_t ValidSequence(const std::uint8_t* P, const std::uint8_t* End, char32_t& Cp) {
    const std::uint8_t Lead = *P;
    if (Lead < 0x80) {
        Cp = Lead;
        return 1;
    }
    std::size_t Length = 0;
    char32_t Min = 0;
    // The top bits of the lead byte give the length and its low bits the first payload bits. For
    // example, 0xE2 (1110 0010) gives length 3 with Cp starting at 2.
    if ((Lead & 0xE0) == 0xC0)
        Length = 2, Cp = Lead & 0x1F, Min = 0x80;
    else if ((Lead & 0xF0) == 0xE0)
        Length = 3, Cp = Lead & 0x0F, Min = 0x800;
    else if ((Lead & 0xF8) == 0xF0)
        Length = 4, Cp = Lead & 0x07, Min = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the name is not decoded; its lead byte goes out as an
    // escape instead.
    if (static_cast<std::size_t>(End - P) < Length)
        return 0;
    for (std::size_t I = 1; I < Length; ++I) {
        if ((P[I] & 0xC0) != 0x80)
            return 0;
        Cp = (Cp << 6) | (P[I] & 0x3F);
    }
    // Min rejects overlong forms, such as C0 80 decoding to 0. Encoded surrogates are refused so
    // that a name's own bytes ED B2 80 are escaped one by one. Decoded, they would give U+DC80,
    // which PathFromUtf16 would turn back into a single byte.
    if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
        return 0;
    return Length;
}

void PutUtf8(char32_t Cp, std::string& Out) {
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

} // namespace

std::u16string PathToUtf16(std::string_view Bytes) {
    std::u16string Out;
    Out.reserve(Bytes.size());
    const auto* P = reinterpret_cast<const std::uint8_t*>(Bytes.data());
    const auto* End = P + Bytes.size();
    while (P < End) {
        char32_t Cp = 0;
        const std::size_t Length = ValidSequence(P, End, Cp);
        if (Length == 0) {
            // ASCII always decodes, so only bytes 0x80..0xFF reach this point. Their escapes
            // therefore fall in U+DC80..U+DCFF; for example, 0xFF becomes U+DCFF.
            Out.push_back(static_cast<char16_t>(0xDC00 + *P));
            ++P;
            continue;
        }
        // For example, U+1F600 less 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D and
        // the low unit is 0xDC00 + 0x200 = 0xDE00.
        if (Cp >= 0x10000) {
            Cp -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (Cp >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(Cp));
        }
        P += Length;
    }
    return Out;
}

std::string PathFromUtf16(std::u16string_view Name) {
    std::string Out;
    Out.reserve(Name.size());
    for (std::size_t I = 0; I < Name.size(); ++I) {
        const char32_t Unit = Name[I];
        if (Unit >= 0xD800 && Unit <= 0xDBFF && I + 1 < Name.size() && Name[I + 1] >= 0xDC00 &&
            Name[I + 1] <= 0xDFFF) {
            // Joins D83D DE00 back into U+1F600 and skips the low unit.
            PutUtf8(0x10000 + ((Unit - 0xD800) << 10) + (Name[I + 1] - 0xDC00), Out);
            ++I;
        } else if (Unit >= 0xDC80 && Unit <= 0xDCFF) {
            Out.push_back(static_cast<char>(Unit - 0xDC00));
        } else if (Unit >= 0xD800 && Unit <= 0xDFFF) {
            PutUtf8(0xFFFD, Out);
        } else {
            PutUtf8(Unit, Out);
        }
    }
    return Out;
}

} // namespace harvix::base
