#include "SanitizeFileName.h"

#include "UrlText.h"

namespace harvix::sources {

namespace {

bool IsFileNameCharacter(char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '%' ||
           C == '+' || C == '-' || C == '.' || C == '_';
}

} // namespace

std::string SanitizeFileName(std::string_view Text) {
    std::string Name(TrimBlanks(Text));
    // Replacing each outside character where it stands gives the same text as replacing all
    // occurrences of it at its first sighting, in one pass. Bytes of a multi-byte character
    // are each outside the alphabet and each become "_".
    for (char& C : Name) {
        if (!IsFileNameCharacter(C))
            C = '_';
    }
    return Name;
}

} // namespace harvix::sources
