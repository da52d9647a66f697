// Hexadecimal digits, in either letter case, as registry files, class identifiers and
// percent-escapes write them.
#pragma once

namespace harvix::base {

// The digit's value, or -1 when C is no hexadecimal digit.
constexpr int HexDigitValue(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace harvix::base
