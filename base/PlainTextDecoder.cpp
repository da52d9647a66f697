/*
 * Decodes plain text to UTF-8 in three steps shared by whole files and streams. DetectTextEncoding
 * picks the encoding from a byte-order mark, or else from the NUL pattern of the first bytes.
 * CompleteLinesLength finds where a stream may be cut without splitting a line. DecodeTextChunk
 * decodes one piece and returns the input itself when it is already valid UTF-8. DecodePlainText
 * runs the same steps over one buffer and reuses that buffer's storage when nothing needed
 * decoding.
 */
#include "PlainTextDecoder.h"

#include "Utf16.h"
#include "Utf8.h"
#include "Windows1252.h"

#include <cstring>

namespace harvix::base {

namespace {

bool IsBreak(char C) {
    return C == '\n' || C == '\r';
}

// UTF-16 without a mark shows itself by its NULs: mostly-Latin text has a zero high byte in
// nearly every unit. Three units in four must show the pattern, and the other byte order
// must not, so a binary file with runs of zeros is not taken for text.
TTextEncoding EncodingFromNulPattern(std::string_view Sample) {
    const std::size_t Units = Sample.size() / 2;
    // With fewer than two whole units (a 3-byte file, say) there is too little evidence, so the
    // input counts as UTF-8 or Windows-1252.
    if (Units < 2)
        return TTextEncoding::Utf8OrWindows1252;
    std::size_t Little = 0, Big = 0;
    for (std::size_t I = 0; I < Units; ++I) {
        const bool FirstZero = Sample[2 * I] == '\0', SecondZero = Sample[2 * I + 1] == '\0';
        Little += !FirstZero && SecondZero;
        Big += FirstZero && !SecondZero;
    }
    // For example, 100 units of "A\0" give Little 100 and Big 0, so 400 >= 300 and 0 <= 100 make
    // it little-endian. With Little 80 and Big 6, 320 >= 300 holds but 96 > 80 rejects it.
    if (Little * 4 >= Units * 3 && Big * 16 <= Little)
        return TTextEncoding::Utf16LittleEndian;
    if (Big * 4 >= Units * 3 && Little * 16 <= Big)
        return TTextEncoding::Utf16BigEndian;
    return TTextEncoding::Utf8OrWindows1252;
}

bool IsUtf16(TTextEncoding Encoding) {
    return Encoding == TTextEncoding::Utf16LittleEndian ||
           Encoding == TTextEncoding::Utf16BigEndian;
}

// Lines that are valid UTF-8 are copied as they are, the others read as Windows-1252.
void DecodeLinesUtf8OrWindows1252(std::string_view Chunk, std::string& Out) {
    std::size_t Pos = 0; // always the start of a line
    while (Pos < Chunk.size()) {
        // ValidUtf8Length finds the first bad byte. The whole line holding it, between the breaks
        // on either side, is read as Windows-1252, including any valid UTF-8 in that line. Because
        // Pos is a line start, LineStart never moves back past it.
        const std::size_t Bad = Pos + ValidUtf8Length(Chunk.substr(Pos));
        if (Bad == Chunk.size()) {
            Out.append(Chunk.substr(Pos));
            return;
        }
        std::size_t LineStart = Bad;
        while (LineStart > Pos && !IsBreak(Chunk[LineStart - 1]))
            --LineStart;
        std::size_t LineEnd = Bad;
        while (LineEnd < Chunk.size() && !IsBreak(Chunk[LineEnd]))
            ++LineEnd;
        Out.append(Chunk.substr(Pos, LineStart - Pos));
        AppendWindows1252AsUtf8(Chunk.substr(LineStart, LineEnd - LineStart), Out);
        // LineEnd sits on a break or at the end. A break is ASCII, so the next round copies it as
        // valid text.
        Pos = LineEnd;
    }
}

} // namespace

TDetectedEncoding DetectTextEncoding(std::string_view FirstBytes) {
    if (FirstBytes.starts_with("\xEF\xBB\xBF"))
        return {TTextEncoding::Utf8, 3};
    if (FirstBytes.starts_with("\xFF\xFE"))
        return {TTextEncoding::Utf16LittleEndian, 2};
    if (FirstBytes.starts_with("\xFE\xFF"))
        return {TTextEncoding::Utf16BigEndian, 2};
    // Only the first EncodingSampleSize bytes are sampled, so a caller may pass a whole file.
    return {EncodingFromNulPattern(FirstBytes.substr(0, EncodingSampleSize)), 0};
}

std::size_t CompleteLinesLength(std::string_view Bytes, TTextEncoding Encoding) {
    // In single-byte text, CR and LF bytes stand only for themselves, because UTF-8 continuation
    // bytes are all 0x80 or above. Scanning back to the last break byte is therefore enough.
    if (!IsUtf16(Encoding)) {
        for (std::size_t End = Bytes.size(); End > 0; --End)
            if (IsBreak(Bytes[End - 1]))
                return End;
        return 0;
    }
    const bool Little = Encoding == TTextEncoding::Utf16LittleEndian;
    // Rounding down to even keeps the scan on unit boundaries and leaves an odd trailing byte for
    // the next chunk. For example, little-endian "A\0\n\0B" (5 bytes) starts at End 4 and finds
    // Low '\n' and High '\0', so it returns 4.
    for (std::size_t End = Bytes.size() & ~std::size_t(1); End >= 2; End -= 2) {
        const char Low = Bytes[End - (Little ? 2 : 1)], High = Bytes[End - (Little ? 1 : 2)];
        if (High == '\0' && IsBreak(Low))
            return End;
    }
    return 0;
}

std::string_view DecodeTextChunk(std::string_view Chunk, TTextEncoding Encoding,
                                 std::string& Buffer) {
    Buffer.clear();
    switch (Encoding) {
    case TTextEncoding::Utf16LittleEndian:
        AppendUtf16BytesAsUtf8(Chunk, TByteOrder::LittleEndian, Buffer);
        return Buffer;
    case TTextEncoding::Utf16BigEndian:
        AppendUtf16BytesAsUtf8(Chunk, TByteOrder::BigEndian, Buffer);
        return Buffer;
    case TTextEncoding::Utf8:
        // When the mark declares UTF-8, bad bytes become U+FFFD; there is no Windows-1252
        // fallback.
        if (IsValidUtf8(Chunk))
            return Chunk;
        Buffer = ToValidUtf8(Chunk);
        return Buffer;
    case TTextEncoding::Utf8OrWindows1252:
        if (IsValidUtf8(Chunk))
            return Chunk;
        // Each Windows-1252 byte above 0x7F grows to two or three UTF-8 bytes. One eighth extra is
        // a first guess, and the string grows further when needed.
        Buffer.reserve(Chunk.size() + Chunk.size() / 8);
        DecodeLinesUtf8OrWindows1252(Chunk, Buffer);
        return Buffer;
    }
    return Chunk;
}

std::string DecodePlainText(std::string Bytes, TNulBytes Nul) {
    const TDetectedEncoding Detected = DetectTextEncoding(Bytes);
    const bool CutAtNul = Nul == TNulBytes::EndTheText;
    std::string_view Text(Bytes);
    Text.remove_prefix(Detected.MarkLength);
    // A single-byte NUL can be cut before decoding. UTF-16 is cut only after decoding, because its
    // zero bytes are halves of units.
    if (CutAtNul && !IsUtf16(Detected.Encoding))
        Text = Text.substr(0, Text.find('\0'));

    std::string Buffer;
    const std::string_view Decoded = DecodeTextChunk(Text, Detected.Encoding, Buffer);
    // A different data pointer means the result was written into Buffer.
    if (Decoded.data() != Text.data()) {
        Bytes.clear();
        Bytes.shrink_to_fit();
        Bytes = std::move(Buffer);
    } else {
        // Otherwise Decoded is a view into Bytes itself. For example, with a 3-byte mark and 10
        // bytes of text kept before a NUL, Bytes is cut to 13 bytes and its first 3 are erased, so
        // nothing is copied out.
        Bytes.resize(Detected.MarkLength + Text.size());
        Bytes.erase(0, Detected.MarkLength);
    }
    if (CutAtNul && IsUtf16(Detected.Encoding)) {
        // A UTF-16 NUL unit, and only that, decodes to a NUL byte.
        const auto* Found = static_cast<const char*>(std::memchr(Bytes.data(), '\0', Bytes.size()));
        if (Found)
            Bytes.resize(static_cast<std::size_t>(Found - Bytes.data()));
    }
    return Bytes;
}

} // namespace harvix::base
