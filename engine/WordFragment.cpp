/*
 * Tells whether a character next to a candidate address is a non-ASCII letter, combining mark or
 * decimal digit, judged by its Unicode general category from utf8proc.
 */
#include "WordFragment.h"

#include "Utf8.h"

#include <utf8proc.h>

namespace harvix::engine {

bool IsWordCharacterOutsideAscii(char32_t CodePoint) {
    // ASCII is never a word character here; the byte-class walks settle those characters.
    if (CodePoint < 0x80)
        return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(CodePoint))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
        return true;
    default:
        return false;
    }
}

bool HasWordCharacterBefore(std::string_view Line, std::size_t Start) {
    const base::TUtf8Char Char = base::DecodeUtf8Before(Line, Start);
    return Char.Valid && IsWordCharacterOutsideAscii(Char.CodePoint);
}

bool HasWordCharacterAt(std::string_view Line, std::size_t Pos) {
    const base::TUtf8Char Char = base::DecodeUtf8At(Line, Pos);
    return Char.Valid && IsWordCharacterOutsideAscii(Char.CodePoint);
}

} // namespace harvix::engine
