// UTF-16, in memory (char16_t, as it crosses the COM interfaces) and as bytes in a file. Both
// directions follow one rule for broken input: an unpaired surrogate, or an ill-formed UTF-8
// subpart, becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace harvix::base {

enum class TByteOrder { LittleEndian, BigEndian };

void AppendUtf16AsUtf8(std::u16string_view Text, std::string& Out);
std::string Utf16ToUtf8(std::u16string_view Text);

void AppendUtf8AsUtf16(std::string_view Text, std::u16string& Out);
std::u16string Utf8ToUtf16(std::string_view Text);

// Decodes UTF-16 bytes in the given order. A last odd byte is no whole unit and is dropped.
void AppendUtf16BytesAsUtf8(std::string_view Bytes, TByteOrder Order, std::string& Out);

} // namespace harvix::base
