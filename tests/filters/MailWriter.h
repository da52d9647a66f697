// Mail messages for tests, written with the transfer and header encodings mail programs use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harvix::filters::test {

// Base64 in lines of 76 characters, each ended by CR LF.
std::string Base64(std::string_view Bytes);
// Quoted-printable: every byte outside printable ASCII as =XX, soft breaks after 60 characters.
std::string QuotedPrintable(std::string_view Bytes);
// An RFC 2047 encoded word in UTF-8 with base64.
std::string EncodedWord(std::string_view Utf8);

struct MimePart {
    std::string Headers; // lines, each ended by "\n"
    std::string Body;
};

// A multipart body of Type ("mixed") whose parts are apart by Boundary, closed at the end.
std::string Multipart(const std::string& Boundary, const std::vector<MimePart>& Parts);

} // namespace harvix::filters::test
