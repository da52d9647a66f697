/*
 * Collects extracted text as a list of UTF-16 chunks, and the last chunk is the one being written.
 * Every append first reserves its units against Limit, so Total counts all text accepted so far.
 * StartChunk opens a new last chunk; when a sink is set, HandOver then passes each earlier
 * non-empty chunk to it and erases them all, so only the current chunk stays in memory. Once the
 * sink refuses a chunk, Abandoned makes TooBig true and later chunks are dropped. Finish runs
 * StartChunk and HandOver so the final text is delivered too.
 */
#include "DocumentText.h"

#include "Utf16.h"

namespace harvix::filters {

std::u16string& DocumentText::Current() {
    if (Chunks.empty())
        Chunks.emplace_back();
    return Chunks.back();
}

void DocumentText::HandOver() {
    // With no sink the chunks stay for TakeChunks; with fewer than two, only the current chunk
    // exists and nothing is finished yet.
    if (!Sink || Chunks.size() < 2)
        return;
    for (std::size_t I = 0; I + 1 < Chunks.size(); ++I) {
        // After a refusal the remaining chunks are skipped, but the erase below still frees them.
        if (Chunks[I].empty() || Abandoned)
            continue;
        // Set before the call, so Empty reports false even when the sink refuses this chunk.
        Delivered = true;
        if (!Sink(std::move(Chunks[I])))
            Abandoned = true;
    }
    Chunks.erase(Chunks.begin(), Chunks.end() - 1);
}

void DocumentText::StartChunk() {
    // The new chunk is pushed before HandOver, so the chunk just finished counts among those
    // passed on.
    if (Chunks.empty() || !Chunks.back().empty()) {
        Chunks.emplace_back();
        HandOver();
    }
}

bool DocumentText::Reserve(std::size_t Units) {
    // Comparing with Limit - Total cannot overflow the way Total + Units could when Limit is
    // Unlimited. For example, with Limit 100 and Total 90, 10 units pass and 11 fail.
    if (TooBig() || Units > Limit - Total) {
        // A stop caused by the reader leaves Exceeded false, so LimitExceeded tells a real limit
        // apart from abandonment.
        Exceeded = Exceeded || !Abandoned;
        return false;
    }
    Total += Units;
    return true;
}

void DocumentText::Append(std::u16string_view Text) {
    if (Text.empty() || !Reserve(Text.size()))
        return;
    Current().append(Text);
    // A line that reaches MaxLineUnits is cut here, in mid-line, by starting a new chunk.
    if (Chunks.back().size() >= MaxLineUnits)
        StartChunk();
}

void DocumentText::AppendUtf8(std::string_view Utf8) {
    if (Utf8.empty() || TooBig())
        return;
    std::u16string& Chunk = Current();
    const std::size_t Before = Chunk.size();
    base::AppendUtf8AsUtf16(Utf8, Chunk);
    // The UTF-16 length is known only after converting, so the text is appended first and cut back
    // to Before when the reservation fails.
    if (!Reserve(Chunk.size() - Before)) {
        Chunk.resize(Before);
        return;
    }
    if (Chunk.size() >= MaxLineUnits)
        StartChunk();
}

void DocumentText::Append(char16_t Unit) {
    if (Reserve(1))
        Current().push_back(Unit);
}

void DocumentText::EndLine() {
    if (!Chunks.empty() && !Chunks.back().empty() && Chunks.back().back() != u'\n')
        Append(u'\n');
    // Long stories go on in a new chunk at a line's end: growing one huge string would hold
    // its old and new buffers at once, twice the text.
    if (!Chunks.empty() && Chunks.back().size() >= MaxChunkUnits)
        StartChunk();
}

void DocumentText::Separate() {
    if (Chunks.empty() || Chunks.back().empty())
        return;
    const char16_t Last = Chunks.back().back();
    if (Last != u'\n' && Last != u'\t' && Last != u' ')
        Append(u'\n');
}

bool DocumentText::Empty() const {
    // Handed-over chunks are gone from Chunks, so Delivered remembers that text was given away.
    if (Delivered)
        return false;
    for (const auto& Chunk : Chunks)
        if (!Chunk.empty())
            return false;
    return true;
}

void DocumentText::Finish() {
    StartChunk();
    HandOver();
}

std::vector<std::u16string> DocumentText::TakeChunks() {
    std::vector<std::u16string> Out;
    for (auto& Chunk : Chunks)
        if (!Chunk.empty())
            Out.push_back(std::move(Chunk));
    Chunks.clear();
    // Total restarts at zero, but Exceeded and Abandoned keep their values.
    Total = 0;
    return Out;
}

} // namespace harvix::filters
