// Document formats by media type and by extension: a downloaded page, a mail attachment and a
// file typed by content get the extension the readers route by.
#pragma once

#include <string_view>

namespace harvix::base {

// The extension (dot included) of a document media type such as "application/pdf"; empty for
// pages and anything else. Expects the type in lower case without parameters.
std::string_view DocumentExtensionOfMediaType(std::string_view MediaType);

// True when Extension is one of those documents' extensions (exact case, as the loader).
bool IsDocumentMediaExtension(std::string_view Extension);

} // namespace harvix::base
