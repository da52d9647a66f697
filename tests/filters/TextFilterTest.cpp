// The shared filter object: chunk and piece state, result codes, reference counts.
#include "TextFilter.h"

#include "ClassFactory.h"
#include "FilterResults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace harvix::filters {
namespace {

using namespace platform;

// Class id given to every filter built here; InterfacesShareOneObjectAndItsCount checks that
// GetClassID hands back this same value.
constexpr CLSID TestClass = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};

// What the fake extractor delivers; set by each test.
std::vector<std::u16string> NextChunks;
// Result FakeExtract returns after writing its chunks. A failure code here shows how Init and
// GetChunk report an extractor that fails after some text.
HRESULT NextResult = S_OK;
// When true, FakeExtract throws before writing any text, and InitReportsTheReadersFailure expects
// Init to turn that into E_FAIL.
bool NextThrows = false;
// The path exactly as the extractor received it, so the Load tests can compare the narrow bytes
// the filter passes on.
std::string LastPath;

// Stands in for a document reader. It records the path, then opens one chunk per entry of
// NextChunks and appends that entry's text, so an empty entry gives a chunk with no text.
HRESULT FakeExtract(const std::string& Path, DocumentText& Text) {
    LastPath = Path;
    if (NextThrows)
        throw std::runtime_error("broken");
    for (const auto& Chunk : NextChunks) {
        Text.StartChunk();
        Text.Append(Chunk);
    }
    return NextResult;
}

// Appends blocks of 1 << 20 = 1048576 units, at most 100 of them, and stops as soon as TooBig
// reports the limit. It never calls StartChunk itself.
HRESULT HugeExtract(const std::string&, DocumentText& Text) {
    const std::u16string Block(1 << 20, u'x');
    for (int I = 0; I < 100 && !Text.TooBig(); ++I)
        Text.Append(Block);
    return S_OK;
}

class TextFilterTest : public ::testing::Test {
protected:
    // The globals that drive FakeExtract outlive each test, so they are reset here before a fresh
    // filter is built.
    void SetUp() override {
        NextChunks.clear();
        NextResult = S_OK;
        NextThrows = false;
        Filter = new TextFilter(TestClass, FakeExtract);
    }
    void TearDown() override { Filter->Release(); }

    // Loads through the IPersistFile base and ignores Load's result, then calls Init. Flags starts
    // at 7, so the check shows that Init writes 0 into it rather than leaving it as it was.
    HRESULT LoadAndInit(const std::u16string& Path = u"/tmp/doc.pdf") {
        static_cast<IPersistFile*>(Filter)->Load(Path.c_str(), 0);
        ULONG Flags = 7;
        const HRESULT Result = Filter->Init(0, 0, nullptr, &Flags);
        EXPECT_EQ(Flags, 0u);
        return Result;
    }

    // Every chunk's text, read in pieces of at most Count units.
    std::vector<std::u16string> ReadAll(ULONG Count) {
        std::vector<std::u16string> Chunks;
        STAT_CHUNK Stat{};
        // Loops until GetChunk stops giving S_OK, then checks that the stop was
        // FILTER_E_END_OF_CHUNKS and not a failure.
        while (Filter->GetChunk(&Stat) == S_OK) {
            EXPECT_EQ(Stat.flags, CHUNK_TEXT);
            // Ids must run 1, 2, 3 in order with no gaps. The empty entry in NextChunks is not
            // served as a chunk, so four entries give ids 1 to 3.
            EXPECT_EQ(Stat.idChunk, Chunks.size() + 1);
            std::u16string Text;
            // Eight spare units past Count are filled with '#'. If Buffer[Count] is still '#'
            // afterwards, GetText wrote no more than the count it was given.
            std::vector<WCHAR> Buffer(Count + 8, u'#');
            for (;;) {
                ULONG Got = Count;
                // Got goes in as the room in the buffer and comes back as the number of units
                // written.
                const HRESULT Result = Filter->GetText(&Got, Buffer.data());
                if (Result == FILTER_E_NO_MORE_TEXT) {
                    EXPECT_EQ(Got, 0u);
                    break;
                }
                // A piece with text returns S_OK or FILTER_S_LAST_TEXT. The loop does not stop on
                // FILTER_S_LAST_TEXT, so the call after it must give FILTER_E_NO_MORE_TEXT with
                // Got set to 0.
                EXPECT_TRUE(Result == S_OK || Result == FILTER_S_LAST_TEXT);
                EXPECT_GE(Got, 1u);
                EXPECT_LE(Got, Count);
                EXPECT_EQ(Buffer[Count], u'#') << "wrote past the caller's count";
                Text.append(Buffer.data(), Got);
            }
            Chunks.push_back(Text);
        }
        EXPECT_EQ(Filter->GetChunk(&Stat), FILTER_E_END_OF_CHUNKS);
        return Chunks;
    }

    TextFilter* Filter = nullptr;
};

TEST_F(TextFilterTest, ServesEveryChunkWhateverThePieceSize) {
    // The empty second entry must not show up as a chunk. The 10000-unit chunk is read in pieces
    // from 1 unit up to pieces larger than the whole chunk.
    NextChunks = {u"first chunk text", u"", u"second", std::u16string(10000, u'z')};
    const std::vector<std::u16string> Expected = {u"first chunk text", u"second",
                                                  std::u16string(10000, u'z')};
    // Every pass calls Init again on the same filter, so this also checks that a second Init
    // restarts the document and its chunk ids.
    for (ULONG Count : {1u, 3u, 16u, 4096u, 20000u}) {
        ASSERT_EQ(LoadAndInit(), S_OK);
        EXPECT_EQ(ReadAll(Count), Expected) << "pieces of " << Count;
    }
}

TEST_F(TextFilterTest, LastPieceOfAChunkIsMarkedAndThenNoMoreText) {
    NextChunks = {u"abcdef"};
    ASSERT_EQ(LoadAndInit(), S_OK);
    STAT_CHUNK Stat{};
    ASSERT_EQ(Filter->GetChunk(&Stat), S_OK);
    WCHAR Buffer[8];
    ULONG Count = 4;
    // Six units with room for four: "abcd" comes back with S_OK, then "ef" flagged as the chunk's
    // last text, then no more text with Count set to 0.
    EXPECT_EQ(Filter->GetText(&Count, Buffer), S_OK);
    EXPECT_EQ(std::u16string(Buffer, Count), u"abcd");
    Count = 4;
    EXPECT_EQ(Filter->GetText(&Count, Buffer), FILTER_S_LAST_TEXT);
    EXPECT_EQ(std::u16string(Buffer, Count), u"ef");
    Count = 4;
    EXPECT_EQ(Filter->GetText(&Count, Buffer), FILTER_E_NO_MORE_TEXT);
    EXPECT_EQ(Count, 0u);
    EXPECT_EQ(Filter->GetChunk(&Stat), FILTER_E_END_OF_CHUNKS);
    Count = 4;
    // Once the chunks have ended, GetText still answers FILTER_E_NO_MORE_TEXT instead of serving
    // leftover text.
    EXPECT_EQ(Filter->GetText(&Count, Buffer), FILTER_E_NO_MORE_TEXT);
}

TEST_F(TextFilterTest, NeverCutsASurrogatePairBetweenPieces) {
    // "a" then U+1F600 (two units) then "b": a piece of two units must not end inside the pair.
    NextChunks = {u"a\U0001F600b"};
    ASSERT_EQ(LoadAndInit(), S_OK);
    STAT_CHUNK Stat{};
    ASSERT_EQ(Filter->GetChunk(&Stat), S_OK);
    WCHAR Buffer[4];
    // With room for two, the first piece would end between "a" and the first half of the pair, so
    // only "a" comes back. The next piece of two units then holds the whole pair.
    ULONG Count = 2;
    ASSERT_EQ(Filter->GetText(&Count, Buffer), S_OK);
    EXPECT_EQ(std::u16string(Buffer, Count), u"a");
    Count = 2;
    ASSERT_EQ(Filter->GetText(&Count, Buffer), S_OK);
    EXPECT_EQ(std::u16string(Buffer, Count), u"\U0001F600");
}

TEST_F(TextFilterTest, CallsOutOfOrderAreRefused) {
    STAT_CHUNK Stat{};
    // Init without a Load is refused with E_UNEXPECTED. GetChunk before Init only has to fail,
    // with any code.
    EXPECT_EQ(Filter->Init(0, 0, nullptr, nullptr), E_UNEXPECTED) << "Init before Load";
    EXPECT_NE(Filter->GetChunk(&Stat), S_OK) << "GetChunk before Init";
    NextChunks = {u"text"};
    ASSERT_EQ(LoadAndInit(), S_OK);
    WCHAR Buffer[8];
    ULONG Count = 8;
    // After Init but before the first GetChunk there is no current chunk, so there is no text to
    // give.
    EXPECT_EQ(Filter->GetText(&Count, Buffer), FILTER_E_NO_MORE_TEXT) << "before GetChunk";
    EXPECT_EQ(Filter->GetChunk(nullptr), E_POINTER);
    EXPECT_EQ(Filter->GetText(nullptr, Buffer), E_POINTER);
    ASSERT_EQ(Filter->GetChunk(&Stat), S_OK);
    Count = 0;
    // A count of zero is refused as E_INVALIDARG rather than answered with an empty piece.
    EXPECT_EQ(Filter->GetText(&Count, Buffer), E_INVALIDARG);
    void* Value = &Count;
    // Text chunks carry no values. The out pointer started out pointing at Count and must come
    // back null.
    EXPECT_EQ(Filter->GetValue(&Value), FILTER_E_NO_VALUES);
    EXPECT_EQ(Value, nullptr);
}

TEST_F(TextFilterTest, InitReportsTheReadersFailure) {
    struct Case {
        HRESULT Extracted;
        bool Throws;
        HRESULT Expected;
    };
    // All cases reuse one filter. The only chunk is still open when the extractor fails or throws,
    // so Init itself reports the failure: a password or format code passes through unchanged, and
    // a throw becomes E_FAIL.
    for (const Case& C :
         {Case{FILTER_E_PASSWORD, false, FILTER_E_PASSWORD},
          Case{FILTER_E_UNKNOWNFORMAT, false, FILTER_E_UNKNOWNFORMAT}, Case{S_OK, true, E_FAIL}}) {
        NextChunks = {u"partial"};
        NextResult = C.Extracted;
        NextThrows = C.Throws;
        EXPECT_EQ(LoadAndInit(), C.Expected);
        STAT_CHUNK Stat{};
        EXPECT_NE(Filter->GetChunk(&Stat), S_OK) << "no chunks after a failed Init";
    }
}

TEST_F(TextFilterTest, LoadPassesThePathAsUtf8) {
    // Holds non-ASCII letters and a character outside the BMP, which is a surrogate pair in UTF-16
    // and must arrive as four UTF-8 bytes.
    ASSERT_EQ(LoadAndInit(u"/tmp/Grüße \U0001F600.docx"), S_OK);
    EXPECT_EQ(LastPath, "/tmp/Grüße \U0001F600.docx");
}

TEST_F(TextFilterTest, LoadCarriesNameBytesThatAreNotUtf8) {
    // "caf\xE9" (Latin-1) travels as the lone surrogate U+DCE9 and arrives as the byte.
    ASSERT_EQ(LoadAndInit(u"/tmp/caf\xDCE9.docx"), S_OK);
    // A lone low surrogate is not valid UTF-16 on its own. The expected path holds the single raw
    // byte in its place.
    EXPECT_EQ(LastPath, "/tmp/caf\xE9.docx");
}

TEST_F(TextFilterTest, AFailureAfterSomeChunksEndsTheChunksWithIt) {
    NextChunks = {u"first", u"second", u"third"};
    NextResult = FILTER_E_UNKNOWNFORMAT;
    ASSERT_EQ(LoadAndInit(), S_OK) << "chunks were handed over before the failure";
    STAT_CHUNK Stat{};
    std::vector<HRESULT> Results;
    // Five calls against three chunks. The first two chunks are finished by the StartChunk that
    // follows each of them, and the third is cut off by the failure, whose code repeats on every
    // later call.
    for (int I = 0; I < 5; ++I)
        Results.push_back(Filter->GetChunk(&Stat));
    // The last chunk is not finished when the extractor fails; the reader learns of it.
    EXPECT_EQ(Results, (std::vector<HRESULT>{S_OK, S_OK, FILTER_E_UNKNOWNFORMAT,
                                             FILTER_E_UNKNOWNFORMAT, FILTER_E_UNKNOWNFORMAT}));
}

// Text far beyond a document's size: the read ends as too big, whether before its first chunk
// or after some.
TEST(TextFilterLimits, TextBeyondWhatTheFileCanHoldEndsAsTooBig) {
    // Built directly with HugeExtract rather than through SetUp. This test owns the one reference
    // and releases it at the end.
    auto* Filter = new TextFilter(TestClass, HugeExtract);
    const std::u16string Path = u"/x";
    Filter->Load(Path.c_str(), 0);
    HRESULT End = Filter->Init(0, 0, nullptr, nullptr);
    STAT_CHUNK Stat{};
    // The cap of 1000 chunks only stops the loop if the filter never reports too big. End keeps
    // the first result that is not S_OK, whether Init or GetChunk gave it.
    for (int Chunks = 0; End == S_OK && Chunks < 1000; ++Chunks)
        End = Filter->GetChunk(&Stat);
    EXPECT_EQ(End, FILTER_E_TOO_BIG);
    Filter->Release();
}

// The extractor of a long document and the reader: how far the extractor ran ahead.
std::atomic<int> ChunksMade{0};
// Set when an extractor's loop finishes. Like ChunksMade, it is atomic because the extractor runs
// on a thread other than the test's.
std::atomic<bool> ExtractorEnded{false};

// Writes 2000 chunks, each a 1000-unit line followed by EndLine. The reader expects 1001 units per
// chunk, so EndLine adds one unit.
HRESULT LongExtract(const std::string&, DocumentText& Text) {
    const std::u16string Line(1000, u'x');
    for (int Chunk = 0; Chunk < 2000 && !Text.TooBig(); ++Chunk) {
        Text.StartChunk();
        Text.Append(Line);
        Text.EndLine();
        ++ChunksMade;
    }
    ExtractorEnded = true;
    return S_OK;
}

// Loops until TooBig is true and has no end of document of its own. The release test relies on
// releasing the filter to make the loop end.
HRESULT EndlessExtract(const std::string&, DocumentText& Text) {
    while (!Text.TooBig()) {
        Text.StartChunk();
        Text.Append(u"more");
        ++ChunksMade;
    }
    ExtractorEnded = true;
    return S_OK;
}

class StreamingFilter : public ::testing::Test {
protected:
    void SetUp() override {
        ChunksMade = 0;
        ExtractorEnded = false;
    }
    // Builds, loads and initialises a filter with the given extractor. It returns the single
    // reference, which the caller must Release.
    static TextFilter* Start(Extractor Extract) {
        auto* Filter = new TextFilter(TestClass, Extract);
        const std::u16string Path = u"/tmp/long.docx";
        Filter->Load(Path.c_str(), 0);
        EXPECT_EQ(Filter->Init(0, 0, nullptr, nullptr), S_OK);
        return Filter;
    }
};

TEST_F(StreamingFilter, TheExtractorRunsOnlyAFewChunksAheadOfTheReader) {
    TextFilter* Filter = Start(LongExtract);
    STAT_CHUNK Stat{};
    int Taken = 0;
    int MostAhead = 0;
    WCHAR Buffer[4096];
    // Each 1001-unit chunk fits in the 4096-unit buffer, so one GetText returns all of it flagged
    // as the last text.
    while (Filter->GetChunk(&Stat) == S_OK) {
        ++Taken;
        ULONG Count = 4096;
        ASSERT_EQ(Filter->GetText(&Count, Buffer), FILTER_S_LAST_TEXT);
        ASSERT_EQ(Count, 1001u);
        // Give the extractor time to run as far as it may.
        if (Taken % 400 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // ChunksMade minus Taken is how many chunks the extractor has produced beyond those taken.
        // A limit of 4 means the extractor waits on the reader instead of racing through all 2000
        // chunks.
        MostAhead = std::max(MostAhead, ChunksMade.load() - Taken);
    }
    EXPECT_EQ(Taken, 2000);
    EXPECT_LE(MostAhead, 4) << "the filter held more than a few chunks of the document";
    Filter->Release();
}

TEST_F(StreamingFilter, ReleasingTheFilterMidDocumentStopsItsExtractor) {
    TextFilter* Filter = Start(EndlessExtract);
    STAT_CHUNK Stat{};
    ASSERT_EQ(Filter->GetChunk(&Stat), S_OK);
    // A return of 0 means this was the last reference. ExtractorEnded being true right after shows
    // the release waited for the extractor's thread, and CanUnloadNow then sees no live object.
    EXPECT_EQ(Filter->Release(), 0u);
    EXPECT_TRUE(ExtractorEnded) << "the extractor's thread outlived its filter";
    EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(StreamingFilter, InitAgainStartsTheDocumentAfresh) {
    TextFilter* Filter = Start(LongExtract);
    STAT_CHUNK Stat{};
    ASSERT_EQ(Filter->GetChunk(&Stat), S_OK);
    ASSERT_EQ(Filter->GetChunk(&Stat), S_OK);
    // Calling Init after two chunks must drop the rest of the old run and start the extractor
    // over, so all 2000 chunks follow.
    ASSERT_EQ(Filter->Init(0, 0, nullptr, nullptr), S_OK);
    int Chunks = 0;
    while (Filter->GetChunk(&Stat) == S_OK)
        ++Chunks;
    EXPECT_EQ(Chunks, 2000);
    // Stat keeps the last chunk served. An id of 2000 shows numbering restarted at 1 rather than
    // carrying on from 2.
    EXPECT_EQ(Stat.idChunk, 2000u) << "chunk ids start again at 1";
    Filter->Release();
}

TEST(TextFilterObjects, InterfacesShareOneObjectAndItsCount) {
    IClassFactory* Factory = nullptr;
    // Goes through the factory the way a host would: GetClassObject for TestClass with
    // FakeExtract, then CreateInstance for IFilter.
    ASSERT_EQ(GetClassObject(TestClass, FakeExtract, &TestClass, &IID_IClassFactory,
                             reinterpret_cast<void**>(&Factory)),
              S_OK);
    IFilter* Filter = nullptr;
    ASSERT_EQ(Factory->CreateInstance(nullptr, IID_IFilter, reinterpret_cast<void**>(&Filter)),
              S_OK);
    IPersistFile* Persist = nullptr;
    ASSERT_EQ(Filter->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&Persist)), S_OK);
    IUnknown* FromFilter = nullptr;
    IUnknown* FromPersist = nullptr;
    Filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&FromFilter));
    Persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&FromPersist));
    // Both IUnknown pointers must be equal, so the two interfaces belong to one object.
    EXPECT_EQ(FromFilter, FromPersist) << "one identity";
    CLSID Class{};
    EXPECT_EQ(Persist->GetClassID(&Class), S_OK);
    EXPECT_EQ(Class, TestClass);
    void* Other = &Class;
    EXPECT_EQ(Filter->QueryInterface(IID_IClassFactory, &Other), E_NOINTERFACE);
    // A failed QueryInterface sets the out pointer to null.
    EXPECT_EQ(Other, nullptr);

    // Reference counting: CreateInstance gives 1, and the three successful QueryInterface calls
    // raise it to 4. These two releases bring it to 2, so Persist's release returns 1 and Filter's
    // returns 0. Only then does CanUnloadNow give S_OK, even though the factory was released
    // before.
    FromFilter->Release();
    FromPersist->Release();
    Factory->Release();
    EXPECT_EQ(CanUnloadNow(), S_FALSE) << "a filter is alive";
    EXPECT_EQ(Persist->Release(), 1u);
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    EXPECT_EQ(Filter->Release(), 0u);
    EXPECT_EQ(CanUnloadNow(), S_OK);
}

} // namespace
} // namespace harvix::filters
