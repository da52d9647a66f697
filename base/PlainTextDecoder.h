// Plain text files as every reader decodes them, to UTF-8. A byte-order mark decides UTF-8 or
// UTF-16 (either order). Without one the text is UTF-16 when NUL bytes stand at every other
// position (mostly-Latin UTF-16 written without a mark); else each line is UTF-8 when it is
// valid UTF-8 and Windows-1252 when not, decided line by line so that a stream needs no
// second pass and a file that mixes both reads right.
//
// A whole text: DecodePlainText. A stream: DetectTextEncoding on its first bytes, skip the
// mark, then hand chunks cut after line breaks (CompleteLinesLength says where) to
// DecodeTextChunk one by one; the pieces joined equal the decoded whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvix::base {

enum class TTextEncoding {
    Utf8,              // declared by its mark: ill-formed bytes become U+FFFD
    Utf8OrWindows1252, // no mark: decided per line
    Utf16LittleEndian,
    Utf16BigEndian,
};

struct TDetectedEncoding {
    TTextEncoding Encoding;
    std::size_t MarkLength; // bytes of the byte-order mark, to skip before the text
};

// How many first bytes DetectTextEncoding should see; a shorter input is passed whole.
inline constexpr std::size_t EncodingSampleSize = 4096;

TDetectedEncoding DetectTextEncoding(std::string_view FirstBytes);

// The length of the longest prefix of Bytes that ends just after a line break (LF or CR; in
// UTF-16 the units 000A and 000D at even offsets), 0 when there is none.
std::size_t CompleteLinesLength(std::string_view Bytes, TTextEncoding Encoding);

// Decodes one chunk of the text after the mark: complete lines, or, for a line too long to
// hold, a piece of one cut before an ASCII byte (UTF-16: at an even offset, not inside a
// surrogate pair); a piece is then decided on its own. NUL bytes are kept as text. Returns
// Chunk itself when it needs no change (valid UTF-8: nothing is copied), else the text
// written into Buffer.
std::string_view DecodeTextChunk(std::string_view Chunk, TTextEncoding Encoding,
                                 std::string& Buffer);

enum class TNulBytes {
    EndTheText, // the text ends at its first NUL (byte, or UTF-16 unit)
    AreText,    // a NUL is one more separator; everything after it is read
};

// The whole text decoded; Bytes is taken over, so valid UTF-8 costs no copy.
std::string DecodePlainText(std::string Bytes, TNulBytes Nul);

} // namespace harvix::base
