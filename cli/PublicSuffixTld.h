// --tld=public-suffix: a top-level label is accepted when the Public Suffix List names it as a
// top-level domain (ICANN section; internationalised ones in their xn-- form).
#pragma once

#include "AddressRules.h"

#include <string>

namespace harvix::cli {

// The test over the list the system keeps (the publicsuffix package, or libpsl's own copy
// when that is newer); empty with Error set when no list can be loaded.
engine::TTopLevelDomainTest LoadPublicSuffixTest(std::string& Error);

} // namespace harvix::cli
