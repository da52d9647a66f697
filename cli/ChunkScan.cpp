/*
 * Scans chunks of text for addresses with one scanner per thread and gathers them into a
 * TChunkResult, one entry per distinct lower-cased address with its count. ScanLines visits the
 * lines holding '@' and ScanPiece scans one piece directly; both start with Begin, which binds the
 * result and rebuilds the FSeen index when the result differs from the last one, and both drop the
 * binding when done. The address finders call Found back for each address, which matches it by
 * hash and text.
 */
#include "ChunkScan.h"

#include "AddressRules.h"
#include "AsciiCase.h"
#include "Lines.h"
#include "Utf8.h"
#include "Windows1252.h"

#include <absl/hash/hash.h>

namespace harvix::cli {

namespace {

bool HasHighByte(std::string_view Text) {
    for (char C : Text)
        if (static_cast<unsigned char>(C) >= 0x80)
            return true;
    return false;
}

} // namespace

class TChunkScanner::TLineVisitor final : public engine::TLines::TVisitor {
public:
    explicit TLineVisitor(TChunkScanner& Scanner) : FScanner(Scanner) {}
    void Visit(std::string_view Line) override {
        engine::FindAddressesInLine(FScanner.Decoded(Line), FScanner, FScanner.FIsTopLevel);
    }

private:
    TChunkScanner& FScanner;
};

void TChunkScanner::Begin(TChunkResult& Result) {
    // Scanning into the same result again keeps FSeen as it is; only a different result clears and
    // refills it.
    if (FResult != &Result) {
        FSeen.Clear();
        FResult = &Result;
        // A result already holding addresses (a long line's pieces) keeps them findable.
        for (std::size_t I = 0; I < Result.Found.size(); ++I)
            FSeen.FindOrInsert(Result.Found[I].Hash, static_cast<std::uint32_t>(I),
                               [](std::uint32_t) { return false; });
    }
}

std::string_view TChunkScanner::Decoded(std::string_view Line) {
    // ASCII and valid UTF-8 pass through unchanged; only other lines are converted, into FDecoded,
    // whose view lasts until the next conversion.
    if (!HasHighByte(Line) || base::IsValidUtf8(Line))
        return Line;
    FDecoded = base::Windows1252ToUtf8(Line);
    return FDecoded;
}

void TChunkScanner::ScanLines(std::string_view Text, TChunkResult& Result) {
    Begin(Result);
    TLineVisitor Visitor(*this);
    engine::TTextLines(Text).VisitLinesWithAt(Visitor);
    FResult = nullptr;
}

void TChunkScanner::ScanPiece(std::string_view Piece, TChunkResult& Result) {
    Begin(Result);
    engine::FindAddressCandidates(Decoded(Piece), *this, FIsTopLevel);
    FResult = nullptr;
}

void TChunkScanner::Found(std::string_view Address) {
    FLowered.resize(Address.size());
    for (std::size_t I = 0; I < Address.size(); ++I)
        FLowered[I] = base::AsciiLower(Address[I]);
    const std::uint64_t Hash = absl::Hash<std::string_view>{}(FLowered);
    std::vector<TFoundAddress>& Found = FResult->Found;
    const auto [Index, Inserted] =
        FSeen.FindOrInsert(Hash, static_cast<std::uint32_t>(Found.size()),
                           [&](std::uint32_t I) { return Found[I].Address == FLowered; });
    if (Inserted)
        Found.push_back({FResult->Arena.StoreLowered(Address), Hash, 1});
    else
        ++Found[Index].Count;
}

} // namespace harvix::cli
