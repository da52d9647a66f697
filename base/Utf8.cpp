/*
 * Validates and decodes UTF-8 with one strict decoder, DecodeUtf8At. It checks each trail byte
 * against the range its lead byte allows and, on failure, reports how many bytes the ill-formed
 * subpart took. ValidUtf8Length alternates a fast ASCII skip with that decoder, and IsValidUtf8
 * and ToValidUtf8 build on it. DecodeUtf8Before steps back over trail bytes to decode the
 * character that ends at a position.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace harvix::base {

namespace {

bool IsContinuation(unsigned char B) {
    return (B & 0xC0) == 0x80;
}

// Bytes before the first one at or after Pos that is not ASCII, taken eight at a time: most
// text is ASCII, and this keeps validating it near memory speed.
std::size_t SkipAscii(std::string_view Text, std::size_t Pos) {
    // A word with none of these bits set holds eight ASCII bytes. memcpy reads it from any
    // alignment.
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    while (Pos + 8 <= Text.size()) {
        std::uint64_t Word;
        std::memcpy(&Word, Text.data() + Pos, 8);
        if (Word & HighBits)
            break;
        Pos += 8;
    }
    while (Pos < Text.size() && static_cast<unsigned char>(Text[Pos]) < 0x80)
        ++Pos;
    return Pos;
}

} // namespace

TUtf8Char DecodeUtf8At(std::string_view Text, std::size_t Pos) {
    const auto* P = reinterpret_cast<const unsigned char*>(Text.data()) + Pos;
    const std::size_t Left = Text.size() - Pos;
    const unsigned char Lead = P[0];
    if (Lead < 0x80)
        return {Lead, 1, true};
    // The allowed range of the second byte depends on the lead byte; later ones are 80..BF.
    std::size_t Trail;
    char32_t CodePoint;
    unsigned char Low = 0x80, High = 0xBF;
    // C0 and C1 could only begin overlong forms, F5 and above would pass U+10FFFF, and 80..BF are
    // continuation bytes. Each of these lands in the final branch with length 1.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Trail = 1, CodePoint = Lead & 0x1F;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Trail = 2, CodePoint = Lead & 0x0F;
        if (Lead == 0xE0)
            Low = 0xA0; // no overlong forms
        else if (Lead == 0xED)
            High = 0x9F; // no surrogates
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Trail = 3, CodePoint = Lead & 0x07;
        if (Lead == 0xF0)
            Low = 0x90; // no overlong forms
        else if (Lead == 0xF4)
            High = 0x8F; // nothing past U+10FFFF
    } else {
        return {ReplacementCharacter, 1, false};
    }
    for (std::size_t I = 1; I <= Trail; ++I) {
        if (I >= Left || P[I] < Low || P[I] > High)
            return {ReplacementCharacter, I, false};
        CodePoint = (CodePoint << 6) | (P[I] & 0x3F);
        // The narrowed bounds apply to the second byte only.
        Low = 0x80, High = 0xBF;
    }
    return {CodePoint, Trail + 1, true};
}

TUtf8Char DecodeUtf8Before(std::string_view Text, std::size_t End) {
    // End must be above 0. A sequence has at most four bytes, so the search for its lead byte
    // stops four bytes back.
    std::size_t Start = End - 1;
    const std::size_t Floor = End >= 4 ? End - 4 : 0;
    while (Start > Floor && IsContinuation(static_cast<unsigned char>(Text[Start])))
        --Start;
    // Passing only the bytes before End keeps the decoder from reading past End.
    const TUtf8Char Char = DecodeUtf8At(Text.substr(0, End), Start);
    // A valid sequence that stops short of End (such as "A" before a stray 80) is rejected, as is
    // a lead whose sequence End cuts off. Either way the result has length 1.
    if (Char.Valid && Start + Char.Length == End)
        return Char;
    return {ReplacementCharacter, 1, false};
}

std::size_t ValidUtf8Length(std::string_view Text) {
    std::size_t Pos = 0;
    for (;;) {
        Pos = SkipAscii(Text, Pos);
        if (Pos == Text.size())
            return Pos;
        const TUtf8Char Char = DecodeUtf8At(Text, Pos);
        // Pos then covers only whole valid sequences, ending at the first ill-formed byte.
        if (!Char.Valid)
            return Pos;
        Pos += Char.Length;
    }
}

bool IsValidUtf8(std::string_view Text) {
    return ValidUtf8Length(Text) == Text.size();
}

void AppendUtf8(char32_t CodePoint, std::string& Out) {
    if (CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        CodePoint = ReplacementCharacter;
    if (CodePoint < 0x80) {
        Out.push_back(static_cast<char>(CodePoint));
    } else if (CodePoint < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    } else if (CodePoint < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
}

std::string ToValidUtf8(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        // Copies each valid run, then writes one U+FFFD per maximal subpart. For example, F0 9F 41
        // gives U+FFFD and then 'A'.
        const std::size_t Good = ValidUtf8Length(Text.substr(Pos));
        Out.append(Text.substr(Pos, Good));
        Pos += Good;
        if (Pos < Text.size()) {
            AppendUtf8(ReplacementCharacter, Out);
            // The decoder's Length is at least 1, so the loop always moves forward.
            Pos += DecodeUtf8At(Text, Pos).Length;
        }
    }
    return Out;
}

} // namespace harvix::base
