/*
 * Turns a mailto link into its addresses separated by single spaces. The scheme matches in any
 * letter case, and the address part is cut at a query, a quote or white space. %XX escapes are
 * decoded before separators are judged, so an encoded comma or control character splits addresses
 * like a literal one. FieldMailtoAddresses finds the scheme anywhere in a field instruction and
 * passes the rest to MailtoAddresses.
 */
#include "MailtoLink.h"

#include "AsciiCase.h"
#include "HexDigit.h"

namespace harvix::filters {
namespace {

constexpr std::string_view Scheme = "mailto:";

bool IsWhiteSpace(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v';
}

// A decoded control character or comma separates addresses like a space: a link's text must
// not bring line breaks or NULs into the document text.
bool SeparatesAddresses(unsigned char C) {
    return C == ',' || C < 0x20 || C == 0x7F;
}

} // namespace

std::string MailtoAddresses(std::string_view Link) {
    while (!Link.empty() && IsWhiteSpace(Link.front()))
        Link.remove_prefix(1);
    if (!base::StartsWithIgnoringAsciiCase(Link, Scheme))
        return {};
    Link.remove_prefix(Scheme.size());
    std::size_t End = 0;
    // The cut happens before decoding, so an encoded '?' written as %3F stays part of the address.
    while (End < Link.size() && Link[End] != '?' && Link[End] != '"' && !IsWhiteSpace(Link[End]))
        ++End;
    Link = Link.substr(0, End);

    std::string Addresses;
    bool Separated = true; // nothing to separate from at the start
    for (std::size_t I = 0; I < Link.size(); ++I) {
        unsigned char C = static_cast<unsigned char>(Link[I]);
        // Two hex digits must follow the '%'; a malformed escape such as "%G1", or a "%4" at the
        // end, is kept as literal characters.
        if (C == '%' && I + 2 < Link.size() && base::HexDigitValue(Link[I + 1]) >= 0 &&
            base::HexDigitValue(Link[I + 2]) >= 0) {
            C = static_cast<unsigned char>(base::HexDigitValue(Link[I + 1]) * 16 +
                                           base::HexDigitValue(Link[I + 2]));
            I += 2;
        }
        // Runs of separators collapse to one space; for example, "a@x,%20b@y" gives "a@x b@y".
        if (SeparatesAddresses(C) || C == ' ') {
            if (!Separated)
                Addresses.push_back(' ');
            Separated = true;
            continue;
        }
        Addresses.push_back(static_cast<char>(C));
        Separated = false;
    }
    // Leading separators are absorbed because Separated starts true, so only a trailing one can
    // leave a space here.
    if (!Addresses.empty() && Addresses.back() == ' ')
        Addresses.pop_back();
    return Addresses;
}

std::string FieldMailtoAddresses(std::string_view Instruction) {
    // Scans byte by byte for the scheme in any case; the first occurrence is used.
    for (std::size_t At = 0; At + Scheme.size() <= Instruction.size(); ++At)
        if (base::StartsWithIgnoringAsciiCase(Instruction.substr(At), Scheme))
            return MailtoAddresses(Instruction.substr(At));
    return {};
}

} // namespace harvix::filters
