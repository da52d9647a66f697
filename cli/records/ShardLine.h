// One line of a --format json result: written by the json output, read back by --merge.
#pragma once

#include "BatchResult.h"

#include <string>
#include <string_view>

namespace harvix::cli {

// {"address":...,"occurrences":...,"first_seen_in":...} and a line break; bytes of the texts
// that are not UTF-8 become U+FFFD.
void AppendJsonLine(std::string& Out, const TAddressRow& Row);

// Fills Row from a line such as {"address":"a@example.com","occurrences":3,"first_seen_in":"x"}
// (the three keys, nothing else; any JSON spacing). False with Why set when the line is not
// such a row.
bool ParseShardLine(std::string_view Line, TAddressRow& Row, std::string& Why);

} // namespace harvix::cli
