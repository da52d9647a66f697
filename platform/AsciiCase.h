// Letter case of names in the profile file, the registry and the version block: only A-Z and
// a-z pair up, whatever the bytes around them.
#pragma once

#include <string>
#include <string_view>

namespace harvix {

inline char AsciiLower(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

inline std::string AsciiLowered(std::string_view Text) {
    std::string Out(Text);
    for (char& C : Out)
        C = AsciiLower(C);
    return Out;
}

inline bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (AsciiLower(A[I]) != AsciiLower(B[I]))
            return false;
    return true;
}

} // namespace harvix
