// The text a filter extracts from one document, in chunks, with a cap on its total size so
// that a small document cannot expand into unbounded memory (shared strings, repeated parts).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harvix::filters {

class DocumentText {
public:
    // 64 Mi UTF-16 units (128 MB) is far beyond any real document's text.
    static constexpr std::size_t DefaultLimit = std::size_t{64} << 20;

    // A chunk ends at the first line end beyond this many units.
    static constexpr std::size_t MaxChunkUnits = std::size_t{1} << 20;

    explicit DocumentText(std::size_t Limit = DefaultLimit) : Limit(Limit) {}

    // Later text goes into a new chunk; an empty current chunk is reused.
    void StartChunk();
    void Append(std::u16string_view Text);
    void AppendUtf8(std::string_view Utf8);
    void Append(char16_t Unit);
    // Ends the current line unless it is empty, so separators never pile up.
    void EndLine();
    // Separates what follows from what came before without an empty line.
    void Separate();

    bool TooBig() const { return Exceeded; }
    bool Empty() const;
    // The chunks with text; empty ones are dropped.
    std::vector<std::u16string> TakeChunks();

private:
    bool Reserve(std::size_t Units);
    std::u16string& Current();

    std::vector<std::u16string> Chunks;
    std::size_t Total = 0;
    std::size_t Limit;
    bool Exceeded = false;
};

} // namespace harvix::filters
