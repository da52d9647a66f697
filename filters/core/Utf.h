// Conversions between the UTF-8 the plugins read and the UTF-16 that crosses the interfaces.
#pragma once

#include <string>
#include <string_view>

namespace harvix::filters {

// Appends Utf8 to Out as UTF-16; a malformed sequence becomes U+FFFD.
void AppendUtf8AsUtf16(std::string_view Utf8, std::u16string& Out);
std::u16string Utf8ToUtf16(std::string_view Utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Utf16);

} // namespace harvix::filters
