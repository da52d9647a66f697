// Cuts the bytes of one input into chunks that end at line breaks and hands them to the pool,
// so no input is ever held whole. The encoding is told from the input's first bytes: a UTF-8
// mark is dropped, UTF-16 (by its mark or its pattern of NUL bytes) is decoded to UTF-8 as it
// comes; anything else goes as it is and each line is judged when it is scanned. A line longer
// than a chunk is scanned in pieces cut where no address can span the cut; only the
// addresses found in it wait for its end, where the message-id test needs the whole line.
#pragma once

#include "ChunkResult.h"
#include "ChunkScan.h"
#include "OrderedPool.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvix::cli {

class TTextFeed {
public:
    TTextFeed(TOrderedPool& Pool, std::size_t ChunkSize,
              const engine::TTopLevelDomainTest* IsTopLevel)
        : FPool(Pool), FChunkSize(ChunkSize), FScanner(IsTopLevel) {}

    // Begins the text of report row Input. Decided: the bytes are UTF-8 already (a
    // document's text), no encoding to tell.
    void Begin(std::uint32_t Input, bool Decided = false);
    // Free room at the end of the current chunk to read into, then Commit what was read.
    char* Room(std::size_t& Size);
    void Commit(std::size_t Size);
    void Write(std::string_view Bytes);
    // Hands in the rest of the input.
    void End();
    // Drops what is held of the input (it failed).
    void Abandon();

    std::uint64_t BytesSeen() const { return FBytesSeen; }

private:
    enum class TEncoding { Undecided, Bytes, Utf16Le, Utf16Be };

    void Decide();
    void ConvertUtf16(std::size_t From);
    bool CutChunks(bool Final);
    void SubmitText(std::size_t Size);
    bool ContinueLongLine(bool Final);
    void EndLongLine(std::size_t LineEnd);
    void ScanLongPiece(std::string_view Piece);

    TOrderedPool& FPool;
    std::size_t FChunkSize;
    std::uint32_t FInput = 0;
    TEncoding FEncoding = TEncoding::Bytes;
    TChunkBuffer FBuffer;
    std::size_t FUsed = 0;
    // The fill at which whole lines are handed in; grows while a long line cannot be cut.
    std::size_t FLimit = 0;
    std::string FUtf16Pending; // an odd byte or a high surrogate's bytes waiting for the rest
    std::uint64_t FBytesSeen = 0;

    // The line longer than a chunk being read, if any.
    std::optional<TChunkResult> FLongLine;
    bool FLongLineHasMarker = false;
    TChunkScanner FScanner;
};

} // namespace harvix::cli
