/*
 * Maps document media types to file extensions through one fixed table that is searched in order.
 * DocumentExtensionOfMediaType looks a type up and returns its extension. IsDocumentMediaExtension
 * asks whether any row carries a given extension. Both compare bytes exactly.
 */
#include "DocumentMediaTypes.h"

#include <algorithm>
#include <array>

namespace harvix::base {
namespace {

// Several media types can share one extension (three spellings of RTF all give ".rtf"). A lookup
// by extension can therefore only answer yes or no; it never gives a type back.
struct TDocumentType {
    std::string_view MediaType;
    std::string_view Extension;
};

// Content types that name one document format.
constexpr std::array<TDocumentType, 22> DocumentTypes = {{
    {"application/pdf", ".pdf"},
    {"application/x-pdf", ".pdf"},
    {"application/msword", ".doc"},
    {"application/vnd.ms-excel", ".xls"},
    {"application/vnd.ms-powerpoint", ".ppt"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", ".docx"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", ".xlsx"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", ".pptx"},
    {"application/vnd.openxmlformats-officedocument.presentationml.slideshow", ".ppsx"},
    {"application/vnd.oasis.opendocument.text", ".odt"},
    {"application/vnd.oasis.opendocument.spreadsheet", ".ods"},
    {"application/vnd.oasis.opendocument.presentation", ".odp"},
    {"application/vnd.oasis.opendocument.text-template", ".ott"},
    {"application/vnd.oasis.opendocument.spreadsheet-template", ".ots"},
    {"application/vnd.oasis.opendocument.presentation-template", ".otp"},
    {"application/rtf", ".rtf"},
    {"application/x-rtf", ".rtf"},
    {"text/rtf", ".rtf"},
    {"application/epub+zip", ".epub"},
    {"message/rfc822", ".eml"},
    {"application/mbox", ".mbox"},
    {"application/x-mbox", ".mbox"},
}};

} // namespace

// The first matching row wins. "application/PDF" or "application/pdf; x=y" matches no row.
std::string_view DocumentExtensionOfMediaType(std::string_view MediaType) {
    const auto Found =
        std::find_if(DocumentTypes.begin(), DocumentTypes.end(),
                     [&](const TDocumentType& Type) { return Type.MediaType == MediaType; });
    // The returned view points into the constant table, so it stays valid for the life of the
    // program.
    return Found == DocumentTypes.end() ? std::string_view() : Found->Extension;
}

// The comparison is exact: ".pdf" is true and ".PDF" is false.
bool IsDocumentMediaExtension(std::string_view Extension) {
    return std::any_of(DocumentTypes.begin(), DocumentTypes.end(),
                       [&](const TDocumentType& Type) { return Type.Extension == Extension; });
}

} // namespace harvix::base
