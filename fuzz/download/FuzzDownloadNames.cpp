// Typed addresses and the names derived from them: never a crash, and the results keep their
// promises (an http(s) address, names that are safe to create).
#include "AsciiCase.h"
#include "FileNameFromUrl.h"
#include "NormalizeUrl.h"
#include "SanitizeFileName.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool Condition) {
    if (!Condition)
        std::abort();
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);

    const std::string Url = harvix::NormalizeUrl(Input);
    Check(StartsWithHttp(Url));
    Check(harvix::NormalizeUrl(Url) == Url);

    const std::string Clean = harvix::SanitizeFileName(Input);
    Check(Clean.size() <= Size);
    for (char C : Clean)
        Check(InAlphabet(C));

    const std::string Name = harvix::FileNameFromUrl(Url);
    Check(!Name.empty() && Name.size() <= harvix::MaxFileNameLength);
    Check(Name != "." && Name != "..");
    for (char C : Name)
        Check(InAlphabet(C));
    return 0;
}
