// The name a downloaded page is saved under: the cleaned last path segment of its address.
#pragma once

#include <string>
#include <string_view>

namespace harvix::sources {

// The longest file name the file systems in use accept, in bytes.
inline constexpr std::size_t MaxFileNameLength = 255;

// SanitizeFileName of everything after the last "/" (the whole address when there is none).
// A user name and password in the address never become part of the name. A segment that
// cleans to nothing, or to "." or "..", which name folders, gives "index.html"; a name too
// long for the file system is shortened in front of its extension, which the loader decides
// by.
std::string FileNameFromUrl(std::string_view Url);

// FileNameFromUrl with the document's extension appended when the name lacks it, so that the
// loader reads a document as one: the extension of the address's path (before "?" and "#")
// when that names a document, else the one of the server's media type ("application/pdf").
// ".../report.docx?download=1" gives "report.docx_download_1.docx", ".../download.php" sent as
// application/pdf gives "download.php.pdf"; pages keep FileNameFromUrl's name.
std::string SavedPageName(std::string_view Url, std::string_view MediaType);

} // namespace harvix::sources
