#include "FileNameFromUrl.h"

#include "SanitizeFileName.h"

namespace harvix {

namespace {

// Keep up to this many bytes of extension when shortening; a longer "extension" is just the
// rest of a query string.
constexpr std::size_t MaxKeptExtension = 16;

std::string Shortened(std::string Name) {
    if (Name.size() <= MaxFileNameLength)
        return Name;
    const std::size_t Dot = Name.rfind('.');
    std::string Extension;
    if (Dot != std::string::npos && Dot > 0 && Name.size() - Dot <= MaxKeptExtension)
        Extension = Name.substr(Dot);
    Name.resize(MaxFileNameLength - Extension.size());
    return Name + Extension;
}

} // namespace

std::string FileNameFromUrl(std::string_view Url) {
    const std::size_t Slash = Url.rfind('/');
    const std::string_view Segment = Slash == std::string_view::npos ? Url : Url.substr(Slash + 1);
    std::string Name = SanitizeFileName(Segment);
    if (Name.empty() || Name == "." || Name == "..")
        return "index.html";
    return Shortened(std::move(Name));
}

} // namespace harvix
