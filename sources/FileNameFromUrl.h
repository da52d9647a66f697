// The name a downloaded page is saved under: the cleaned last path segment of its address.
#pragma once

#include <string>
#include <string_view>

namespace harvix {

// The longest file name the file systems in use accept, in bytes.
inline constexpr std::size_t MaxFileNameLength = 255;

// SanitizeFileName of everything after the last "/" (the whole address when there is none).
// A segment that cleans to nothing, or to "." or "..", which name folders, gives "index.html";
// a name too long for the file system is shortened in front of its extension, which the loader
// decides by.
std::string FileNameFromUrl(std::string_view Url);

} // namespace harvix
