// Typed addresses and the names derived from them: never a crash, and the results keep their
// promises (an http(s) address, names that are safe to create, a document's extension kept).
// Also the names of folders found in the temporary folder, which the stale-folder sweep reads.
#include "AsciiCase.h"
#include "DocumentMediaTypes.h"
#include "FileExtensions.h"
#include "FileNameFromUrl.h"
#include "FuzzCheck.h"
#include "NormalizeUrl.h"
#include "SanitizeFileName.h"
#include "StaleDownloadFolders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using harvix::test::Check;

namespace {

bool InAlphabet(char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '%' ||
           C == '+' || C == '-' || C == '.' || C == '_';
}

bool StartsWithHttp(const std::string& S) {
    std::string Head = S.substr(0, 8);
    for (char& C : Head)
        C = harvix::base::AsciiLower(C);
    return Head.rfind("http://", 0) == 0 || Head.rfind("https://", 0) == 0;
}

void CheckSafeName(const std::string& Name) {
    Check(!Name.empty() && Name.size() <= harvix::sources::MaxFileNameLength);
    Check(Name != "." && Name != "..");
    for (char C : Name)
        Check(InAlphabet(C));
}

// A saved page's name is the plain name, or a name that ends in a document's extension.
void CheckSavedName(const std::string& Url, std::string_view MediaType) {
    const std::string Name = harvix::sources::SavedPageName(Url, MediaType);
    CheckSafeName(Name);
    if (Name == harvix::sources::FileNameFromUrl(Url))
        return;
    const std::string Extension = harvix::sources::ExtractFileExt(Name);
    Check(harvix::sources::IsDocumentExtension(Extension) ||
          harvix::base::IsDocumentMediaExtension(Extension));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);

    const std::string Url = harvix::sources::NormalizeUrl(Input);
    Check(StartsWithHttp(Url));
    Check(harvix::sources::NormalizeUrl(Url) == Url);

    const std::string Clean = harvix::sources::SanitizeFileName(Input);
    Check(Clean.size() <= Size);
    for (char C : Clean)
        Check(InAlphabet(C));

    CheckSafeName(harvix::sources::FileNameFromUrl(Url));
    CheckSafeName(harvix::sources::FileNameFromUrl(Input));
    CheckSavedName(Url, Input);
    CheckSavedName(std::string(Input), "application/pdf");
    CheckSavedName(Url, "message/rfc822");

    // A name read as a download folder's is exactly the pattern, with its process id.
    if (const pid_t Owner = harvix::sources::DownloadFolderOwner(Input)) {
        Check(Owner > 0 && Input.size() > 7);
        Check(std::string(harvix::sources::DownloadFolderPrefix) + std::to_string(Owner) +
                  std::string(Input.substr(Input.size() - 7)) ==
              Input);
    }
    return 0;
}
