// Any file is decoded to valid UTF-8; the window's text holds no NUL; and a stream fed in
// chunks of complete lines, read a few bytes at a time, decodes to exactly the whole text.
#include "FuzzCheck.h"
#include "PlainTextDecoder.h"
#include "Utf16.h"
#include "Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace harvix::base;
using harvix::test::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);

    const std::string Whole = DecodePlainText(Bytes, TNulBytes::AreText);
    Check(IsValidUtf8(Whole));
    const std::string UpToNul = DecodePlainText(Bytes, TNulBytes::EndTheText);
    Check(IsValidUtf8(UpToNul));
    // No prefix law with Whole: cutting at the NUL can make a line valid UTF-8 that was not.
    Check(UpToNul.find('\0') == std::string::npos);

    const std::size_t ReadSize = Size == 0 ? 1 : 1 + Data[0] % 16;
    const TDetectedEncoding Detected = DetectTextEncoding(Bytes);
    std::string Pending, Streamed, Buffer;
    for (std::size_t Pos = Detected.MarkLength; Pos < Size; Pos += ReadSize) {
        Pending.append(Bytes, Pos, ReadSize);
        const std::size_t Cut = CompleteLinesLength(Pending, Detected.Encoding);
        Streamed +=
            DecodeTextChunk(std::string_view(Pending).substr(0, Cut), Detected.Encoding, Buffer);
        Pending.erase(0, Cut);
    }
    Streamed += DecodeTextChunk(Pending, Detected.Encoding, Buffer);
    Check(Streamed == Whole);

    // The codec agrees with itself: repairing UTF-8 equals a trip through UTF-16.
    Check(ToValidUtf8(Bytes) == Utf16ToUtf8(Utf8ToUtf16(Bytes)));
    return 0;
}
