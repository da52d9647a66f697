// The text a filter extracts from one document, in chunks. Standalone it keeps the chunks for
// TakeChunks; inside a filter each finished chunk goes to the reader as soon as it is done, so
// a filter holds a few chunks of a document, never its whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace harvix::filters {

class DocumentText {
public:
    static constexpr std::size_t Unlimited = SIZE_MAX;

    // A chunk ends at the first line end beyond this many units.
    static constexpr std::size_t MaxChunkUnits = std::size_t{1} << 20;
    // A line longer than this is cut: one chunk must not grow with the document.
    static constexpr std::size_t MaxLineUnits = std::size_t{16} << 20;

    // Takes a finished chunk; false when nobody wants more text.
    using ChunkSink = std::function<bool(std::u16string&& Chunk)>;

    explicit DocumentText(std::size_t Limit = Unlimited) : Limit(Limit) {}
    DocumentText(std::size_t Limit, ChunkSink Sink) : Limit(Limit), Sink(std::move(Sink)) {}

    // Later text goes into a new chunk; an empty current chunk is reused.
    void StartChunk();
    void Append(std::u16string_view Text);
    void AppendUtf8(std::string_view Utf8);
    void Append(char16_t Unit);
    // Ends the current line unless it is empty, so separators never pile up.
    void EndLine();
    // Separates what follows from what came before without an empty line.
    void Separate();

    // True once the text passed its limit, or once the reader stopped taking chunks: either
    // way an extractor can stop here.
    bool TooBig() const { return Exceeded || Abandoned; }
    bool LimitExceeded() const { return Exceeded; }
    bool Empty() const;
    // Hands the last chunk to the sink.
    void Finish();
    // The chunks with text; empty ones are dropped.
    std::vector<std::u16string> TakeChunks();

private:
    bool Reserve(std::size_t Units);
    std::u16string& Current();
    // Passes every finished chunk but the current one to the sink.
    void HandOver();

    std::vector<std::u16string> Chunks;
    std::size_t Total = 0;
    std::size_t Limit;
    ChunkSink Sink;
    bool Exceeded = false;
    bool Abandoned = false;
    bool Delivered = false;
};

} // namespace harvix::filters
