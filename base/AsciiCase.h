// ASCII letter case for names, schemes, keys and markers: only A-Z and a-z pair up, whatever
// the bytes around them. Not std::tolower: that follows the locale, which the window sets from
// the environment, and in a Latin-1 locale it would fold bytes of UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace harvix::base {

constexpr char AsciiLower(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

inline std::string AsciiLowered(std::string_view Text) {
    std::string Out(Text);
    for (char& C : Out)
        C = AsciiLower(C);
    return Out;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (AsciiLower(A[I]) != AsciiLower(B[I]))
            return false;
    return true;
}

constexpr bool StartsWithIgnoringAsciiCase(std::string_view Text, std::string_view Prefix) {
    return Text.size() >= Prefix.size() &&
           EqualsIgnoringAsciiCase(Text.substr(0, Prefix.size()), Prefix);
}

} // namespace harvix::base
