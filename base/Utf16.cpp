/*
 * Converts UTF-16 to UTF-8 through one loop, AppendUnitsAsUtf8, which takes each unit from a
 * callback. The same pairing rule thus serves char16_t strings and raw bytes in either order, and
 * AppendUtf8 turns lone surrogates into U+FFFD. The reverse direction hands each non-ASCII
 * sequence to DecodeUtf8At, so ill-formed UTF-8 becomes U+FFFD just as the UTF-8 readers see it.
 */
#include "Utf16.h"

#include "Utf8.h"

namespace harvix::base {

namespace {

bool IsHighSurrogate(char32_t U) {
    return U >= 0xD800 && U <= 0xDBFF;
}
bool IsLowSurrogate(char32_t U) {
    return U >= 0xDC00 && U <= 0xDFFF;
}

// Walks units given by Unit(I), I < Count, and appends their UTF-8 to Out.
template <class TUnitAt> void AppendUnitsAsUtf8(std::size_t Count, TUnitAt Unit, std::string& Out) {
    for (std::size_t I = 0; I < Count; ++I) {
        const char32_t U = Unit(I);
        if (U < 0x80) {
            Out.push_back(static_cast<char>(U));
        } else if (IsHighSurrogate(U) && I + 1 < Count && IsLowSurrogate(Unit(I + 1))) {
            AppendUtf8(0x10000 + ((U - 0xD800) << 10) + (Unit(I + 1) - 0xDC00), Out);
            ++I;
        } else {
            AppendUtf8(U, Out); // a lone surrogate comes out as U+FFFD
        }
    }
}

} // namespace

void AppendUtf16AsUtf8(std::u16string_view Text, std::string& Out) {
    AppendUnitsAsUtf8(
        Text.size(), [&](std::size_t I) { return char32_t(Text[I]); }, Out);
}

std::string Utf16ToUtf8(std::u16string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    AppendUtf16AsUtf8(Text, Out);
    return Out;
}

void AppendUtf16BytesAsUtf8(std::string_view Bytes, TByteOrder Order, std::string& Out) {
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    const bool Little = Order == TByteOrder::LittleEndian;
    // One UTF-8 byte per unit covers ASCII text; the string grows on demand beyond that.
    Out.reserve(Out.size() + Bytes.size() / 2);
    AppendUnitsAsUtf8(
        Bytes.size() / 2,
        [&](std::size_t I) {
            const char32_t First = P[2 * I], Second = P[2 * I + 1];
            // For example, bytes 41 00 read as 0x0041 in little-endian order and 0x4100 in
            // big-endian order.
            return Little ? (Second << 8 | First) : (First << 8 | Second);
        },
        Out);
}

void AppendUtf8AsUtf16(std::string_view Text, std::u16string& Out) {
    // UTF-16 never needs more units than UTF-8 has bytes: size once, write, trim.
    const std::size_t Before = Out.size();
    // Sequences of one to three bytes give one unit each, and a four-byte sequence gives two. An
    // ill-formed subpart of one or more bytes gives one U+FFFD. No input therefore writes past
    // this size.
    Out.resize(Before + Text.size());
    char16_t* Write = Out.data() + Before;
    for (std::size_t Pos = 0; Pos < Text.size();) {
        const auto Lead = static_cast<unsigned char>(Text[Pos]);
        if (Lead < 0x80) {
            *Write++ = Lead;
            ++Pos;
            continue;
        }
        const TUtf8Char Char = DecodeUtf8At(Text, Pos);
        Pos += Char.Length;
        if (Char.CodePoint < 0x10000) {
            *Write++ = static_cast<char16_t>(Char.CodePoint);
        } else {
            const char32_t Offset = Char.CodePoint - 0x10000;
            *Write++ = static_cast<char16_t>(0xD800 + (Offset >> 10));
            *Write++ = static_cast<char16_t>(0xDC00 + (Offset & 0x3FF));
        }
    }
    // Trims the unused tail of the space sized above.
    Out.resize(static_cast<std::size_t>(Write - Out.data()));
}

std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string Out;
    AppendUtf8AsUtf16(Text, Out);
    return Out;
}

} // namespace harvix::base
