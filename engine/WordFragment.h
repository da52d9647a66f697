// A candidate cut out of a word in another script ("ller@example.de" from "müller@example.de")
// names no real mailbox: its neighbour on either side is a letter, mark or digit that the
// ASCII character classes do not know.
#pragma once

#include <cstddef>
#include <string_view>

namespace harvix::engine {

// True when the character is a letter, a combining mark or a decimal digit outside ASCII.
// Other digits (superscripts, fractions) are not: a footnote mark may follow an address.
bool IsWordCharacterOutsideAscii(char32_t CodePoint);

// Whether the UTF-8 character ending just before Start, or the one starting at Pos, is such a
// character; broken UTF-8 there counts as a separator.
bool HasWordCharacterBefore(std::string_view Line, std::size_t Start);
bool HasWordCharacterAt(std::string_view Line, std::size_t Pos);

// True when the candidate Line[Start, End) is a fragment of a word. Inline and decided on the
// neighbouring bytes first, so text whose neighbours are ASCII pays one compare each.
inline bool IsFragmentOfWord(std::string_view Line, std::size_t Start, std::size_t End) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Line[I]); };
    return (Start > 0 && Byte(Start - 1) >= 0x80 && HasWordCharacterBefore(Line, Start)) ||
           (End < Line.size() && Byte(End) >= 0x80 && HasWordCharacterAt(Line, End));
}

} // namespace harvix::engine
