#include "NormalizeUrl.h"

#include "AsciiCase.h"
#include "UrlText.h"

namespace harvix::sources {

namespace {

bool IsAlphanumeric(char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// "host:PORT" or "host:PORT/path" with an all-digit port: a host and port, not a scheme.
bool IsHostAndPort(std::string_view S, std::size_t Colon) {
    if (Colon == 0)
        return false;
    std::size_t End = S.find('/', Colon + 1);
    if (End == std::string_view::npos)
        End = S.size();
    if (End == Colon + 1)
        return false;
    for (std::size_t I = Colon + 1; I < End; ++I) {
        if (S[I] < '0' || S[I] > '9')
            return false;
    }
    return true;
}

// Index (0-based) of the first character kept: one past the run of non-alphanumeric characters
// among the examined positions. The walk stops at the first alphanumeric one, so no letter or
// digit of the address itself is ever dropped; a position past the end counts as
// non-alphanumeric.
std::size_t SkipPrefix(std::string_view S, std::size_t First, std::size_t Count) {
    std::size_t Start = First;
    for (std::size_t I = First; I < First + Count; ++I) {
        if (I < S.size() && IsAlphanumeric(S[I]))
            break;
        Start = I + 1;
    }
    return Start;
}

} // namespace

std::string NormalizeUrl(std::string_view Text) {
    const std::string_view S = TrimBlanks(Text);
    if (base::StartsWithIgnoringAsciiCase(S, "http://") ||
        base::StartsWithIgnoringAsciiCase(S, "https://"))
        return std::string(S);

    std::size_t Start = 0;
    const std::size_t Colon = S.find(':');
    if (Colon != std::string_view::npos && Colon < 5) {
        // A scheme of up to four characters ("ftp:", "news:"); too short a tail keeps it all.
        if (Colon + 2 < S.size() && !IsHostAndPort(S, Colon))
            Start = SkipPrefix(S, Colon + 1, 2);
    } else {
        // Leading slashes or other punctuation in the first two positions.
        Start = SkipPrefix(S, 0, 2);
    }

    std::string_view Rest = Start < S.size() ? S.substr(Start) : std::string_view();
    while (!Rest.empty() && IsBlank(Rest.front()))
        Rest.remove_prefix(1);
    return "http://" + std::string(Rest);
}

} // namespace harvix::sources
