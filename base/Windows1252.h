// Windows-1252, the western 8-bit code page of older Windows text and Word documents.
#pragma once

#include <string>
#include <string_view>

namespace harvix::base {

// The character a byte stands for; the five unassigned bytes (81 8D 8F 90 9D) map to the C1
// controls of the same value, as Windows itself converts them.
char32_t Windows1252ToCodePoint(unsigned char Byte);

void AppendWindows1252AsUtf8(std::string_view Text, std::string& Out);
std::string Windows1252ToUtf8(std::string_view Text);

} // namespace harvix::base
