// Finds the addresses of a chunk of text and counts each distinct one once per chunk, so the
// ordered merge sees each address of a chunk once. One scanner per thread.
#pragma once

#include "ChunkResult.h"
#include "Harvix.h"
#include "IndexSet.h"

#include <string>
#include <string_view>

namespace harvix::cli {

class TChunkScanner final : private engine::TAddressSink {
public:
    // IsTopLevel (may be null) outlives the scanner.
    explicit TChunkScanner(const engine::TTopLevelDomainTest* IsTopLevel)
        : FIsTopLevel(IsTopLevel) {}

    // Adds the addresses of the whole lines of Text (broken at CR LF, CR or LF) to Result.
    void ScanLines(std::string_view Text, TChunkResult& Result);
    // Adds the addresses of a piece of a line too long to hold, without the message-id test.
    void ScanPiece(std::string_view Piece, TChunkResult& Result);

private:
    class TLineVisitor;

    void Begin(TChunkResult& Result);
    // A line that is not UTF-8 is Windows-1252: decoded before its neighbours are judged.
    std::string_view Decoded(std::string_view Line);
    void Found(std::string_view Address) override;

    const engine::TTopLevelDomainTest* FIsTopLevel;
    engine::TIndexSet FSeen;
    TChunkResult* FResult = nullptr;
    std::string FLowered;
    std::string FDecoded;
};

} // namespace harvix::cli
