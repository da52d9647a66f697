// Small character helpers shared by the address and file-name routines.
#pragma once

#include <string_view>

namespace harvix::sources {

// A blank is any character with a code from 0 to 32.
inline bool IsBlank(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

inline std::string_view TrimBlanks(std::string_view S) {
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

} // namespace harvix::sources
