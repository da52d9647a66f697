// The text an extractor builds: when chunks are handed on, and what a reader that stops does.
#include "DocumentText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::filters {
namespace {

// Collects what the sink is given; with Refuse set, the sink still stores the chunk but answers
// false, as a reader that stops would.
struct Handed {
    std::vector<std::u16string> Chunks;
    bool Refuse = false;
    DocumentText::ChunkSink Sink() {
        return [this](std::u16string&& Chunk) {
            Chunks.push_back(std::move(Chunk));
            return !Refuse;
        };
    }
};

TEST(DocumentText, HandsEachChunkOnWhenTheNextBeginsAndTheLastAtFinish) {
    Handed Out;
    DocumentText Text(DocumentText::Unlimited, Out.Sink());
    Text.StartChunk();
    Text.AppendUtf8("page one");
    Text.EndLine();
    EXPECT_TRUE(Out.Chunks.empty()) << "a chunk goes on only once it is finished";
    Text.StartChunk();
    Text.StartChunk(); // an empty chunk is reused, not handed on
    Text.AppendUtf8("page two");
    // Starting a chunk hands the previous one on, so page one goes out here and page two waits for
    // Finish.
    ASSERT_EQ(Out.Chunks, std::vector<std::u16string>{u"page one\n"});
    EXPECT_FALSE(Text.Empty()) << "text already handed on still counts";
    Text.Finish();
    EXPECT_EQ(Out.Chunks, (std::vector<std::u16string>{u"page one\n", u"page two"}));
}

TEST(DocumentText, ALongStoryGoesOnInChunksCutAtLineEnds) {
    Handed Out;
    DocumentText Text(DocumentText::Unlimited, Out.Sink());
    const std::u16string Line(1000, u'a');
    // Three times as many 1000-unit lines as fit in one chunk, so at least three chunks come out.
    const int Lines = 3 * static_cast<int>(DocumentText::MaxChunkUnits / 1000);
    for (int I = 0; I < Lines; ++I) {
        Text.Append(Line);
        Text.EndLine();
    }
    Text.Finish();
    ASSERT_GE(Out.Chunks.size(), 3u);
    std::size_t Units = 0;
    for (const auto& Chunk : Out.Chunks) {
        EXPECT_EQ(Chunk.back(), u'\n');
        // A chunk is cut only at a line end, so it may overrun MaxChunkUnits by at most one line
        // and its break.
        EXPECT_LE(Chunk.size(), DocumentText::MaxChunkUnits + Line.size() + 1);
        Units += Chunk.size();
    }
    // Every line plus its break, 1001 units each, arrives exactly once.
    EXPECT_EQ(Units, static_cast<std::size_t>(Lines) * (Line.size() + 1));
}

TEST(DocumentText, AReaderThatStopsStopsTheExtractorWithoutCallingItTooBig) {
    Handed Out;
    Out.Refuse = true;
    DocumentText Text(DocumentText::Unlimited, Out.Sink());
    Text.AppendUtf8("one");
    Text.StartChunk();
    // The refused chunk "one" was still handed on once.
    ASSERT_EQ(Out.Chunks.size(), 1u);
    EXPECT_TRUE(Text.TooBig()) << "extractors stop at this check";
    EXPECT_FALSE(Text.LimitExceeded());
    Text.AppendUtf8("two");
    Text.Finish();
    EXPECT_EQ(Out.Chunks.size(), 1u) << "nothing more is handed on";
}

TEST(DocumentText, TheLimitCountsEveryUnitHandedOn) {
    Handed Out;
    DocumentText Text(10, Out.Sink());
    Text.AppendUtf8("12345");
    Text.StartChunk();
    Text.AppendUtf8("123456");
    // Five units handed on plus six waiting make 11, over the limit of 10, before any Finish.
    EXPECT_TRUE(Text.LimitExceeded());
    EXPECT_TRUE(Text.TooBig());
}

} // namespace
} // namespace harvix::filters
