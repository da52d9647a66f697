// How text fields are written into CSV and JSON output.
#pragma once

#include <string>
#include <string_view>

namespace harvix::cli {

// Bytes as UTF-8: every byte that does not belong to a valid UTF-8 sequence becomes U+FFFD.
// File names on Linux are bytes, and the outputs promise UTF-8.
std::string ValidUtf8(std::string_view Bytes);

// One CSV field (RFC 4180): quoted when it holds a comma, a quote, CR or LF, quotes doubled.
void AppendCsvField(std::string& Out, std::string_view Field);

// A JSON string literal of valid UTF-8 text, quotes included; control characters escaped.
void AppendJsonString(std::string& Out, std::string_view Utf8);

} // namespace harvix::cli
