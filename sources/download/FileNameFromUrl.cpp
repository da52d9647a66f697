#include "FileNameFromUrl.h"

#include "DocumentMediaTypes.h"
#include "FileExtensions.h"
#include "SanitizeFileName.h"

namespace harvix::sources {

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

// Where the authority ("user:password@host:port") of "scheme://authority/..." begins and
// ends; both 0 when the address has no "://".
struct TAuthority {
    std::size_t Begin = 0;
    std::size_t End = 0;
};

TAuthority FindAuthority(std::string_view Url) {
    const std::size_t Scheme = Url.find("://");
    if (Scheme == std::string_view::npos)
        return {};
    const std::size_t Begin = Scheme + 3;
    std::size_t End = Url.find_first_of("/?#", Begin);
    if (End == std::string_view::npos)
        End = Url.size();
    return {Begin, End};
}

// The address without "user:password@" in front of its host.
std::string WithoutUserInfo(std::string_view Url) {
    const TAuthority Authority = FindAuthority(Url);
    const std::string_view Host = Url.substr(Authority.Begin, Authority.End - Authority.Begin);
    const std::size_t At = Host.rfind('@');
    std::string Result(Url);
    if (At != std::string_view::npos)
        Result.erase(Authority.Begin, At + 1);
    return Result;
}

// The path of the address: after the authority, before the query and the fragment.
std::string_view UrlPath(std::string_view Url) {
    Url = Url.substr(0, Url.find_first_of("?#"));
    const TAuthority Authority = FindAuthority(Url);
    return Url.substr(Authority.End);
}

bool EndsWith(std::string_view Text, std::string_view Tail) {
    return Text.size() >= Tail.size() && Text.substr(Text.size() - Tail.size()) == Tail;
}

} // namespace

std::string FileNameFromUrl(std::string_view Url) {
    const std::string Address = WithoutUserInfo(Url);
    const std::size_t Slash = Address.rfind('/');
    const std::string_view Segment = Slash == std::string::npos
                                         ? std::string_view(Address)
                                         : std::string_view(Address).substr(Slash + 1);
    std::string Name = SanitizeFileName(Segment);
    if (Name.empty() || Name == "." || Name == "..")
        return "index.html";
    return Shortened(std::move(Name));
}

std::string SavedPageName(std::string_view Url, std::string_view MediaType) {
    std::string Name = FileNameFromUrl(Url);
    std::string Extension = ExtractFileExt(UrlPath(Url));
    if (!IsDocumentExtension(Extension) && !base::IsDocumentMediaExtension(Extension))
        Extension = std::string(base::DocumentExtensionOfMediaType(MediaType));
    if (Extension.empty() || EndsWith(Name, Extension))
        return Name;
    return Shortened(Name + Extension);
}

} // namespace harvix::sources
