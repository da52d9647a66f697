// Turns what the user typed into the address box into an http:// or https:// address.
#pragma once

#include <string>
#include <string_view>

namespace harvix::sources {

// An address that already starts with http:// or https:// (any letter case) comes back trimmed
// and otherwise unchanged; anything else gets "http://" in front of what remains once a leading
// scheme ("ftp:", "news:") or leading slashes have been dropped.
std::string NormalizeUrl(std::string_view Text);

} // namespace harvix::sources
