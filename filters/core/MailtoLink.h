// The one rule for "mailto:" links in documents, whatever format they come from: a link's
// addresses become text the engine reads like any other.
#pragma once

#include <string>
#include <string_view>

namespace harvix::filters {

// The addresses of a "mailto:" link, or empty for any other link. Leading white space is
// skipped and the scheme matches in any letter case; the addresses end at '?', '"' or white
// space and %XX is decoded. Several addresses ("mailto:a@x,b@y") come out separated by a
// space, so that each is found.
std::string MailtoAddresses(std::string_view Link);

// The addresses of the "mailto:" target a field's instruction names
// (HYPERLINK "mailto:a@x"), or empty when it names none.
std::string FieldMailtoAddresses(std::string_view Instruction);

} // namespace harvix::filters
