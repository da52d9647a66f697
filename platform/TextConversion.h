// Conversions between the program's 8-bit text (UTF-8) and the UTF-16 used across the COM
// interfaces, plus the decoding of legacy 8-bit files.
#pragma once

#include <string>
#include <string_view>

namespace harvix::platform {

// Unpaired surrogates have no UTF-8 form; they become the replacement character "?".
std::string Utf16ToUtf8(std::u16string_view Text);
// Appends to Out instead of building a new string (the document reader grows one text).
void AppendUtf16AsUtf8(std::u16string_view Text, std::string& Out);
// Ill-formed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view Text);
bool IsValidUtf8(std::string_view Text);
// Windows-1252 (the western ANSI code page); its five unassigned bytes map to C1 controls.
std::string Windows1252ToUtf8(std::string_view Text);

} // namespace harvix::platform
