// UTF-8: one decoder for the whole program. Broken input becomes U+FFFD, one for each maximal
// subpart of an ill-formed sequence (the practice Unicode recommends), so every reader of text
// agrees on what a damaged byte sequence says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvix::base {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

struct TUtf8Char {
    char32_t CodePoint; // ReplacementCharacter when not Valid
    std::size_t Length; // bytes taken: the sequence, or the maximal ill-formed subpart (>= 1)
    bool Valid;
};

// The character that starts at Pos (< Text.size()).
TUtf8Char DecodeUtf8At(std::string_view Text, std::size_t Pos);
// The character that ends just before End (> 0); not Valid when the bytes there are no whole
// well-formed sequence.
TUtf8Char DecodeUtf8Before(std::string_view Text, std::size_t End);

bool IsValidUtf8(std::string_view Text);
// The length of the longest prefix of Text that is well-formed UTF-8.
std::size_t ValidUtf8Length(std::string_view Text);

// Code points past U+10FFFF and surrogates are written as U+FFFD.
void AppendUtf8(char32_t CodePoint, std::string& Out);
// Text with every maximal ill-formed subpart replaced by U+FFFD.
std::string ToValidUtf8(std::string_view Text);

} // namespace harvix::base
