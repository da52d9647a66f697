// Character classes and the checks a candidate address must pass.
#pragma once

#include "AsciiCase.h"

#include <array>
#include <functional>
#include <string_view>

namespace harvix::engine {

inline constexpr std::string_view JoinerChars = "+-._";
inline constexpr std::string_view AddressChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-._";
inline constexpr std::array<std::string_view, 11> TopLevelDomains = {
    "com", "org", "net", "edu", "gov", "mil", "biz", "info", "mobi", "name", "aero"};

// Longest local part (before the "@") that is accepted.
inline constexpr std::size_t MaxLocalPartLength = 64;

constexpr bool IsLetterOrDigit(unsigned char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
}
constexpr bool IsJoiner(unsigned char C) {
    return C == '+' || C == '-' || C == '.' || C == '_';
}

// Decides whether a top-level label (as it stands, any letter case) makes a candidate an
// address, in place of the built-in rule; the caller brings any list it needs, the engine
// reads none.
using TTopLevelDomainTest = std::function<bool(std::string_view Label)>;

bool IsKnownTopLevelDomain(std::string_view Label);
// The candidate unchanged when it is accepted, else empty. Without a test the label must be
// two characters long or one of TopLevelDomains.
std::string_view ValidateAddress(std::string_view Candidate,
                                 const TTopLevelDomainTest* IsTopLevel = nullptr);

} // namespace harvix::engine
