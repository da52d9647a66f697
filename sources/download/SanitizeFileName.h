// Turns a piece of an address into a name that is safe to create as a file.
#pragma once

#include <string>
#include <string_view>

namespace harvix::sources {

// Trims blanks (codes 0 to 32) and replaces every byte outside the file-name alphabet
// ("%", "+", "-", ".", digits, letters, "_") by "_"; the length is otherwise kept.
std::string SanitizeFileName(std::string_view Text);

} // namespace harvix::sources
