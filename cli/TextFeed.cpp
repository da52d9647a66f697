#include "TextFeed.h"

#include "AddressRules.h"
#include "PlainTextDecoder.h"
#include "Utf16.h"

#include <cstring>

namespace harvix::cli {

namespace {

constexpr std::size_t EncodingSample = base::EncodingSampleSize;

std::size_t LastBreak(std::string_view Text) {
    const auto* Lf = static_cast<const char*>(memrchr(Text.data(), '\n', Text.size()));
    const auto* Cr = static_cast<const char*>(memrchr(Text.data(), '\r', Text.size()));
    const char* Last = std::max(Lf, Cr); // null compares below any pointer into Text
    return Last ? std::size_t(Last - Text.data()) : std::string_view::npos;
}

std::size_t FirstBreak(std::string_view Text) {
    return Text.find_first_of("\r\n");
}

bool IsContinuation(unsigned char C) {
    return (C & 0xC0) == 0x80;
}

// Length of the character at Pos when it ends any address (a byte that is no address
// character, or a whole UTF-8 sequence), else 0.
std::size_t SeparatorLength(std::string_view Text, std::size_t Pos) {
    const auto C = static_cast<unsigned char>(Text[Pos]);
    if (C < 0x80)
        return engine::IsLetterOrDigit(C) || engine::IsJoiner(C) || C == '@' ? 0 : 1;
    const std::size_t Length = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 0;
    if (Length == 0 || Pos + Length > Text.size())
        return 0;
    for (std::size_t I = 1; I < Length; ++I)
        if (!IsContinuation(static_cast<unsigned char>(Text[Pos + I])))
            return 0;
    return Length;
}

} // namespace

void TTextFeed::Begin(std::uint32_t Input, bool Decided) {
    FInput = Input;
    FEncoding = Decided ? TEncoding::Bytes : TEncoding::Undecided;
    FUtf16Pending.clear();
    FLongLine.reset();
    // Nothing is handed in before the encoding is told from the input's first bytes.
    FLimit = Decided ? FChunkSize : std::max(FChunkSize, EncodingSample);
    FUsed = 0;
    FBuffer.Reserve(FLimit, FUsed);
}

char* TTextFeed::Room(std::size_t& Size) {
    // Never an empty room: a read of nothing would look like the end of the input.
    while (FLimit <= FUsed)
        FLimit *= 2;
    FBuffer.Reserve(FLimit, FUsed);
    Size = FLimit > FUsed ? FLimit - FUsed : 0;
    return FBuffer.Data() + FUsed;
}

void TTextFeed::Commit(std::size_t Size) {
    const std::size_t From = FUsed;
    FUsed += Size;
    FBytesSeen += Size;
    if (FEncoding == TEncoding::Undecided && FUsed >= EncodingSample)
        Decide();
    else if (FEncoding == TEncoding::Utf16Le || FEncoding == TEncoding::Utf16Be)
        ConvertUtf16(From);
    while (FUsed >= FLimit)
        if (!CutChunks(false))
            break;
}

void TTextFeed::Write(std::string_view Bytes) {
    while (!Bytes.empty()) {
        std::size_t Size = 0;
        char* Target = Room(Size);
        Size = std::min(Size, Bytes.size());
        std::memcpy(Target, Bytes.data(), Size);
        Bytes.remove_prefix(Size);
        Commit(Size);
    }
}

void TTextFeed::End() {
    if (FEncoding == TEncoding::Undecided)
        Decide();
    CutChunks(true);
    FLongLine.reset();
}

void TTextFeed::Abandon() {
    FUsed = 0;
    FLongLine.reset();
    FUtf16Pending.clear();
}

void TTextFeed::Decide() {
    const base::TDetectedEncoding Found =
        base::DetectTextEncoding(std::string_view(FBuffer.Data(), FUsed));
    FLimit = FChunkSize;
    std::memmove(FBuffer.Data(), FBuffer.Data() + Found.MarkLength, FUsed - Found.MarkLength);
    FUsed -= Found.MarkLength;
    switch (Found.Encoding) {
    case base::TTextEncoding::Utf16LittleEndian:
        FEncoding = TEncoding::Utf16Le;
        ConvertUtf16(0);
        return;
    case base::TTextEncoding::Utf16BigEndian:
        FEncoding = TEncoding::Utf16Be;
        ConvertUtf16(0);
        return;
    default:
        // UTF-8, marked or not: lines are decided one by one as they are scanned.
        FEncoding = TEncoding::Bytes;
        return;
    }
}

// The raw UTF-16 bytes from From on become UTF-8 in their place.
void TTextFeed::ConvertUtf16(std::size_t From) {
    std::string Raw = FUtf16Pending;
    Raw.append(FBuffer.Data() + From, FUsed - From);
    FUsed = From;
    const bool BigEndian = FEncoding == TEncoding::Utf16Be;
    std::u16string Units(Raw.size() / 2, u'\0');
    for (std::size_t I = 0; I < Units.size(); ++I) {
        const auto A = static_cast<unsigned char>(Raw[2 * I]);
        const auto B = static_cast<unsigned char>(Raw[2 * I + 1]);
        Units[I] = static_cast<char16_t>(BigEndian ? (A << 8 | B) : (B << 8 | A));
    }
    // A high surrogate waits for its partner in the next read.
    std::size_t Whole = Units.size();
    if (Whole > 0 && Units[Whole - 1] >= 0xD800 && Units[Whole - 1] <= 0xDBFF)
        --Whole;
    FUtf16Pending = Raw.substr(Whole * 2);
    const std::string Text = base::Utf16ToUtf8(std::u16string_view(Units).substr(0, Whole));
    FBuffer.Reserve(FUsed + Text.size(), FUsed);
    std::memcpy(FBuffer.Data() + FUsed, Text.data(), Text.size());
    FUsed += Text.size();
}

// Hands in whole lines. Returns false when nothing could be handed in yet (the buffer grew
// for a long line and needs more bytes).
bool TTextFeed::CutChunks(bool Final) {
    if (FLongLine) {
        if (!ContinueLongLine(Final))
            return false;
    }
    if (Final) {
        if (FUsed > 0)
            SubmitText(FUsed);
        return true;
    }
    if (FUsed < FLimit)
        return true;
    const std::size_t Break = LastBreak(std::string_view(FBuffer.Data(), FUsed));
    if (Break != std::string_view::npos) {
        SubmitText(Break + 1);
        return true;
    }
    FLongLine.emplace();
    FLongLine->Input = FInput;
    FLongLineHasMarker = false;
    return ContinueLongLine(false);
}

void TTextFeed::SubmitText(std::size_t Size) {
    TChunkBuffer Next = FPool.TakeBuffer();
    const std::size_t Rest = FUsed - Size;
    Next.Reserve(std::max(FChunkSize, Rest), 0);
    std::memcpy(Next.Data(), FBuffer.Data() + Size, Rest);
    TChunkBuffer Chunk = std::move(FBuffer);
    FBuffer = std::move(Next);
    FUsed = Rest;
    TChunkResult Result;
    Result.Input = FInput;
    Result.Bytes = Size;
    FPool.SubmitScan(std::move(Chunk), Size, std::move(Result));
}

// True when the long line ended (the rest of the buffer is ordinary lines), false when it
// goes on past the buffer.
bool TTextFeed::ContinueLongLine(bool Final) {
    const std::string_view Text(FBuffer.Data(), FUsed);
    const std::size_t Break = FirstBreak(Text);
    if (Break != std::string_view::npos || Final) {
        EndLongLine(Break == std::string_view::npos ? FUsed : Break);
        return true;
    }
    // Cut at the last character no address can hold; in the second half only, so the
    // bytes kept back stay few. Without one the buffer grows: a candidate that long waits.
    for (std::size_t Pos = FUsed - 1; Pos >= FUsed / 2 && Pos > 0; --Pos) {
        const std::size_t Length = SeparatorLength(Text, Pos);
        if (Length == 0)
            continue;
        // The separator ends this piece and begins the next, so both see their neighbour.
        ScanLongPiece(Text.substr(0, Pos + Length));
        FLongLine->Bytes += Pos; // the separator is counted with the next piece
        std::memmove(FBuffer.Data(), FBuffer.Data() + Pos, FUsed - Pos);
        FUsed -= Pos;
        return false;
    }
    while (FLimit <= FUsed)
        FLimit *= 2;
    return false;
}

void TTextFeed::ScanLongPiece(std::string_view Piece) {
    if (FLongLineHasMarker)
        return;
    // The marker is made of address characters, so it never spans a cut.
    if (engine::HasMessageIdMarker(Piece)) {
        FLongLineHasMarker = true;
        const std::uint64_t Bytes = FLongLine->Bytes;
        FLongLine.emplace();
        FLongLine->Input = FInput;
        FLongLine->Bytes = Bytes;
        return;
    }
    FScanner.ScanPiece(Piece, *FLongLine);
}

void TTextFeed::EndLongLine(std::size_t LineEnd) {
    ScanLongPiece(std::string_view(FBuffer.Data(), LineEnd));
    FLongLine->Bytes += LineEnd;
    std::memmove(FBuffer.Data(), FBuffer.Data() + LineEnd, FUsed - LineEnd);
    FUsed -= LineEnd;
    FLimit = FChunkSize;
    TChunkResult Line = std::move(*FLongLine);
    FLongLine.reset();
    FPool.SubmitReady(std::move(Line));
}

} // namespace harvix::cli
