/*
 * Maps a font's RTF charset number to a code page and decodes runs of 8-bit bytes to UTF-8 through
 * iconv. The decoder opens one iconv handle per code page on first use and keeps it in Converters
 * until destruction, failed opens included. Decode falls back to the handle for 1252, and then to
 * keeping ASCII and replacing every other byte.
 */
#include "RtfCodePage.h"

#include <cerrno>
#include <iconv.h>

namespace harvix::filters {
namespace {

// The value iconv_open returns on failure.
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

std::string IconvName(int CodePage) {
    switch (CodePage) {
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    case 950:
        return "BIG5";
    default:
        // For example, 1251 becomes "CP1251". Whether iconv knows the name shows only when
        // Converter opens it.
        return "CP" + std::to_string(CodePage);
    }
}

} // namespace

int CodePageOfCharset(int Charset) {
    switch (Charset) {
    case 0:
    case 1:
        // Resolved later against the document's \ansicpg, or 1252 without it.
        return DocumentCodePageMark;
    case 2:
        // Code page 0 makes the RTF reader drop the bytes instead of decoding them.
        return 0;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        // Any charset not listed reads as 1252.
        return 1252;
    }
}

CodePageDecoder::~CodePageDecoder() {
    for (auto& [CodePage, Handle] : Converters)
        if (static_cast<iconv_t>(Handle) != NoConverter)
            iconv_close(static_cast<iconv_t>(Handle));
}

void* CodePageDecoder::Converter(int CodePage) {
    const auto Found = Converters.find(CodePage);
    if (Found != Converters.end())
        return Found->second;
    // A failed open is stored as NoConverter too, so that code page is not tried again.
    return Converters[CodePage] = iconv_open("UTF-8", IconvName(CodePage).c_str());
}

void CodePageDecoder::Decode(int CodePage, std::string_view Bytes, std::string& Utf8) {
    auto Handle = static_cast<iconv_t>(Converter(CodePage));
    if (Handle == NoConverter)
        Handle = static_cast<iconv_t>(Converter(1252));
    if (Handle == NoConverter) {
        for (const char Byte : Bytes)
            Utf8 += static_cast<unsigned char>(Byte) < 0x80 ? std::string(1, Byte) : "\xEF\xBF\xBD";
        return;
    }
    // Resets the shift state, so nothing left from an earlier call affects this run.
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    char* In = const_cast<char*>(Bytes.data());
    std::size_t InLeft = Bytes.size();
    char Buffer[1024];
    while (InLeft > 0) {
        char* Out = Buffer;
        std::size_t OutLeft = sizeof(Buffer);
        // Converts as much as fits in Buffer. E2BIG only means the buffer is full: the output so
        // far is appended and the loop goes on.
        const std::size_t Done = iconv(Handle, &In, &InLeft, &Out, &OutLeft);
        Utf8.append(Buffer, static_cast<std::size_t>(Out - Buffer));
        if (Done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A byte the code page lacks, or the first of a double-byte pair cut short.
        Utf8 += "\xEF\xBF\xBD";
        // Passes one byte and resets the converter, so one bad byte costs one U+FFFD and the rest
        // of the run still decodes.
        ++In;
        --InLeft;
        iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace harvix::filters
