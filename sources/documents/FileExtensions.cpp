#include "FileExtensions.h"

#include <algorithm>
#include <array>

namespace harvix::sources {
namespace {

// ".ppsx" is in both: it is a zipped Office X show, useless to the view as raw bytes. Mail,
// OpenDocument, RTF and EPUB read as plain text give nothing or control words as addresses.
constexpr std::array<std::string_view, 19> DocumentExtensions = {
    ".pdf", ".doc", ".xls", ".ppt", ".pps", ".docx", ".xlsx", ".pptx", ".ppsx", ".odt",
    ".ods", ".odp", ".ott", ".ots", ".otp", ".rtf",  ".epub", ".eml",  ".mbox"};
constexpr std::array<std::string_view, 4> OfficeXExtensions = {".docx", ".xlsx", ".pptx", ".ppsx"};

} // namespace

std::string ExtractFileExt(std::string_view Path) {
    const std::size_t Dot = Path.find_last_of("./");
    if (Dot == std::string_view::npos || Path[Dot] != '.')
        return {};
    return std::string(Path.substr(Dot));
}

bool IsDocumentExtension(std::string_view Extension) {
    return std::find(DocumentExtensions.begin(), DocumentExtensions.end(), Extension) !=
           DocumentExtensions.end();
}

bool IsOfficeXExtension(std::string_view Extension) {
    return std::find(OfficeXExtensions.begin(), OfficeXExtensions.end(), Extension) !=
           OfficeXExtensions.end();
}

} // namespace harvix::sources
