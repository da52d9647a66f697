// Document formats a downloaded page may be in, by the server's media type and by extension,
// so that the saved file carries the extension the loader routes by.
#pragma once

#include <string_view>

namespace harvix::sources {

// The extension (dot included) of a document media type such as "application/pdf"; empty for
// pages and anything else. Expects the type in lower case without parameters.
std::string_view DocumentExtensionOfMediaType(std::string_view MediaType);

// True when Extension is one of those documents' extensions (exact case, as the loader).
bool IsDocumentMediaExtension(std::string_view Extension);

} // namespace harvix::sources
