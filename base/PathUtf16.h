// File names cross UTF-16 interfaces (a filter's Load) as the bytes they are. Linux names are
// bytes, not always UTF-8: a byte that is not part of valid UTF-8 travels as the lone
// surrogate U+DC00 + byte and comes back as that byte, so no name is lost on the way.
#pragma once

#include <string>
#include <string_view>

namespace harvix::base {

std::u16string PathToUtf16(std::string_view Bytes);
// The inverse of PathToUtf16. Other lone surrogates, which no name gives, become U+FFFD.
std::string PathFromUtf16(std::u16string_view Name);

} // namespace harvix::base
