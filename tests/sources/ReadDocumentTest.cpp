/*
 * Tests reading a document's text through a filter plugin found in the test registry hive.
 * ReadDocument resolves the filter for the file's extension, loads the module, and calls it
 * through its class factory and filter interface. It writes the joined text into a stream, then
 * decides whether to unload the module. ReadDocumentChunks hands each chunk to a callback instead,
 * and ReadDocumentText returns the text in a string. The fake plugin follows the
 * HARVIX_FAKE_FILTER script and reports its calls and live references through TPluginProbe. Beyond
 * the text, most checks require an empty stream on failure, no live reference and a COM apartment
 * depth back at zero.
 */
#include "ReadDocument.h"

#include "ComApartment.h"
#include "FilterFixture.h"
#include "FilterResolution.h"

#include <gtest/gtest.h>
#include <new>
#include <optional>

namespace harvix::sources {
namespace {

class ReadDocumentTest : public FilterFixture {
protected:
    // Full path of the installed copy, used to check whether a read left it loaded.
    std::string Plugin;
    void SetUp() override {
        FilterFixture::SetUp();
        Plugin = InstallPlugin("fake.so");
        RegisterFilter(".pdf", "fake.so");
    }
    // The text written, or nothing when the read failed. Checks what must hold either way.
    std::optional<std::string> Read(const std::string& Script) {
        setenv("HARVIX_FAKE_FILTER", Script.c_str(), 1);
        // The probe holds its own handle, so the plugin stays mapped after the read and its log
        // and reference count can still be queried.
        const TPluginProbe Probe(Plugin);
        TMemoryStream Stream;
        const bool Done = ReadDocument(DocumentPath("report.pdf"), Stream).Ok;
        EXPECT_EQ(Probe.LiveReferences(), 0) << "a reference was not released: " << Script;
        EXPECT_EQ(platform::ApartmentDepth(), 0) << "COM left initialised: " << Script;
        EXPECT_EQ(Probe.Log().find("GetText count"), std::string::npos) << Probe.Log();
        // A failed read must leave the stream empty.
        if (!Done) {
            EXPECT_EQ(Stream.Size(), 0u);
            return std::nullopt;
        }
        // Writing leaves the position at the end, and Remaining returns only what lies after the
        // position.
        Stream.Seek(0);
        return std::string(Stream.Remaining());
    }
};

struct TChunkCase {
    const char* Name;
    std::string Script;
    std::optional<std::string> Text;
    friend void PrintTo(const TChunkCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class ChunkLoop : public ReadDocumentTest, public testing::WithParamInterface<TChunkCase> {};

TEST_P(ChunkLoop, JoinsTheTextOfTextChunks) {
    EXPECT_EQ(Read(GetParam().Script), GetParam().Text);
}

// In the scripts, commas separate chunks and | separates the pieces of one T chunk. V chunks carry
// no text, and E and ! entries are errors that the loop skips, but only up to a bound: E999 still
// reads, while E1000, !1000 or 1000 empty pieces fail the read. A piece that fills the
// 4096-character buffer is converted whole, and a returned count beyond the buffer is clamped, so
// ~5000 yields 4096 characters. Surrogate halves written as %XXXX join into one four-byte UTF-8
// sequence, even across pieces or chunks. A lone half becomes U+FFFD. Init must return exactly
// success: a code of 1 still fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkLoop,
    testing::Values(
        TChunkCase{"TwoPiecesOneChunk", "chunks=T:abc|def", "abcdef"},
        TChunkCase{"TwoChunks", "chunks=T:abc,T:def", "abcdef"},
        TChunkCase{"LastTextDoesNotEndTheChunk", "last=1;chunks=T:abc|def,T:gh", "abcdefgh"},
        TChunkCase{"ValueChunksPassedOver", "chunks=V,T:a,V,T:b", "ab"},
        TChunkCase{"OnlyValueChunksIsEmptySuccess", "chunks=V,V", ""},
        TChunkCase{"NoChunksIsEmptySuccess", "", ""},
        TChunkCase{"ChunkErrorsSkipped", "chunks=E3,T:abc,E2", "abc"},
        TChunkCase{"TextErrorsSkipped", "chunks=T:ab|!5|cd", "abcd"},
        TChunkCase{"FullBufferConvertedWhole", "chunks=T:#4096", std::string(4096, 'x')},
        TChunkCase{"OnlyTheReturnedCount", "chunks=T:aaaaaaaaaaaaaaaaaaaa|bbbbbbbbbb",
                   std::string(20, 'a') + std::string(10, 'b')},
        TChunkCase{"OverlongCountClampedToBuffer", "chunks=T:~5000", std::string(4096, 'y')},
        TChunkCase{"NonAsciiToUtf8", "chunks=T:\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
        TChunkCase{"PairSplitBetweenPieces", "chunks=T:a%D83D|%DE00b",
                   "a\xF0\x9F\x98\x80"
                   "b"},
        TChunkCase{"PairSplitBetweenChunks", "chunks=T:%D83D,T:%DE00", "\xF0\x9F\x98\x80"},
        TChunkCase{"LoneSurrogates", "chunks=T:a%D83Db|%DE00|%D83D", "a\uFFFDb\uFFFD\uFFFD"},
        TChunkCase{"ChunkErrorsJustBelowTheBound", "chunks=E999,T:ok", "ok"},
        TChunkCase{"ChunkErrorsUpToTheBoundFail", "chunks=E1000,T:ok", std::nullopt},
        TChunkCase{"TextErrorsUpToTheBoundFail", "chunks=T:a|!1000", std::nullopt},
        TChunkCase{"EmptyPiecesForeverFail",
                   "chunks=T:" +
                       [] {
                           // Builds 1000 bare | separators, so every piece of the chunk is empty.
                           std::string Pieces;
                           for (int I = 0; I < 1000; ++I)
                               Pieces += "|";
                           return Pieces;
                       }(),
                   std::nullopt},
        TChunkCase{"InitFailure", "init=80004005;chunks=T:abc", std::nullopt},
        TChunkCase{"InitSuccessCodeOtherThanOk", "init=1;chunks=T:abc", std::nullopt},
        TChunkCase{"NoClassFactory", "getclass=fail;chunks=T:abc", std::nullopt},
        TChunkCase{"NoFilterObject", "instance=fail;chunks=T:abc", std::nullopt},
        TChunkCase{"NoPersistFile", "persist=fail;chunks=T:abc", std::nullopt}),
    [](const auto& Info) { return Info.param.Name; });

// The log must show each step of the handshake. The class object for FilterId is asked for
// IClassFactory, and CreateInstance with no outer object is asked for IFilter. IPersistFile is
// queried from it, Load gets the document path with mode 0, and Init is called with zero flags,
// zero attributes and a null attribute list.
TEST_F(ReadDocumentTest, CallsTheFilterAsAComServer) {
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    const TPluginProbe Probe(Plugin);
    const std::string Document = DocumentPath("report.pdf");
    TMemoryStream Stream;
    ASSERT_TRUE(ReadDocument(Document, Stream).Ok);
    const std::string Log = Probe.Log();
    EXPECT_NE(Log.find(std::string("DllGetClassObject ") + FilterId + " IClassFactory"),
              std::string::npos)
        << Log;
    EXPECT_NE(Log.find("CreateInstance null IFilter"), std::string::npos) << Log;
    EXPECT_NE(Log.find("QueryInterface IPersistFile"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Load " + Document + " mode 0"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Init 0 0 null flags 0"), std::string::npos) << Log;
}

TEST_F(ReadDocumentTest, FailedWriteIsAFailure) {
    // This stream's Write throws bad_alloc. The read must report out of memory instead of letting
    // the exception out, and must still leave the apartment.
    class TFullStream final : public TStream {
    public:
        void Write(const void*, std::size_t) override { throw std::bad_alloc(); }
        void Seek(std::size_t) override {}
    } Stream;
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    const TDocumentRead Read = ReadDocument(DocumentPath("report.pdf"), Stream);
    EXPECT_FALSE(Read.Ok);
    EXPECT_EQ(Read.Detail, "the text cannot be stored: out of memory");
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

// Every way a read fails says why: the window shows it under its error text.
TEST_F(ReadDocumentTest, AFailedReadSaysWhy) {
    const struct {
        const char* Script;
        const char* Cause;
    } Cases[] = {
        {"init=80004005", "the filter failed with 0x80004005"},
        {"persist=fail", "the filter plugin does not provide its filter"},
        {"chunks=T:a|!1000", "the filter failed with 0x80004005"},
        // A plugin that lets an exception out of a COM call: its text is the cause.
        {"chunks=T:a,X:plugin bug at chunk 2", "the reading failed: plugin bug at chunk 2"},
    };
    // Each run must keep the same rules as Read: an empty stream, no live reference and the
    // apartment left. The text-error bound reports the same code as a failing Init, and an
    // exception thrown from a chunk is reported with its own message.
    for (const auto& Case : Cases) {
        setenv("HARVIX_FAKE_FILTER", Case.Script, 1);
        const TPluginProbe Probe(Plugin);
        TMemoryStream Stream;
        const TDocumentRead Read = ReadDocument(DocumentPath("report.pdf"), Stream);
        EXPECT_FALSE(Read.Ok) << Case.Script;
        EXPECT_EQ(Read.Detail, Case.Cause) << Case.Script;
        EXPECT_EQ(Stream.Size(), 0u) << Case.Script;
        EXPECT_EQ(Probe.LiveReferences(), 0) << Case.Script;
        EXPECT_EQ(platform::ApartmentDepth(), 0) << Case.Script;
    }
    // The hive has no entry for .xls, so resolution finds no filter and the read says so.
    TMemoryStream Stream;
    EXPECT_EQ(ReadDocument(DocumentPath("report.xls"), Stream).Detail,
              "no document filter is registered for this file type");
}

TEST_F(ReadDocumentTest, SynchronousEntryGivesTheText) {
    setenv("HARVIX_FAKE_FILTER", "chunks=T:x@example.org", 1);
    std::string Text;
    // ReadDocumentText reports only success or failure and fills Text. A type with no filter
    // returns false.
    ASSERT_TRUE(ReadDocumentText(DocumentPath("report.pdf"), Text));
    EXPECT_EQ(Text, "x@example.org");
    EXPECT_FALSE(ReadDocumentText(DocumentPath("report.xls"), Text));
}

TEST_F(ReadDocumentTest, ResolvesAndLoadsAfreshOnEveryRead) {
    EXPECT_EQ(Read("chunks=T:one"), "one");
    // Rewriting the hive to a module that does not exist makes the next read fail, so neither the
    // resolution nor the loaded module carries over between reads.
    RegisterFilter(".pdf", "missing.so"); // the same hive file, rewritten
    EXPECT_EQ(Read("chunks=T:two"), std::nullopt);
}

// --- Unload table ------------------------------------------------------------------------

struct TUnloadCase {
    const char* Name;
    std::string FileName;
    const char* Built;
    std::string Script;
    bool StaysLoaded;
    bool AsksCanUnloadNow;
    friend void PrintTo(const TUnloadCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class UnloadTable : public FilterFixture, public testing::WithParamInterface<TUnloadCase> {};

// After a successful read, the plugin's own file name and its DllCanUnloadNow export decide
// whether it stays loaded.
TEST_P(UnloadTable, DecidesByFileNameAndExport) {
    const auto& Case = GetParam();
    const std::string Path = InstallPlugin(Case.FileName, Case.Built);
    RegisterFilter(".pdf", Case.FileName);
    setenv("HARVIX_FAKE_FILTER", Case.Script.c_str(), 1);
    TMemoryStream Stream;
    EXPECT_TRUE(ReadDocument(DocumentPath("report.pdf"), Stream).Ok);
    // IsLoaded opens with RTLD_NOLOAD, so the check does not itself load the plugin.
    EXPECT_EQ(IsLoaded(Path), Case.StaysLoaded);
    if (Case.StaysLoaded) {
        // The probe runs only when the plugin is still loaded, since opening it otherwise would
        // load it again.
        const TPluginProbe Probe(Path);
        EXPECT_EQ(Probe.Log().find("DllCanUnloadNow") != std::string::npos, Case.AsksCanUnloadNow);
    }
}

// The two rows with the first two file names stay loaded without being asked. A pdffilt module, in
// any letter case, is unloaded when its export agrees or is missing, and stays when the export
// answers busy. Any other module is unloaded only when its export agrees; without the export it
// stays.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnloadTable,
    testing::Values(TUnloadCase{"AcroifStaysUnasked", "ACROIF.DLL", FAKE_FILTER_PATH, "chunks=T:a",
                                true, false},
                    TUnloadCase{"AcrordifStaysUnasked", "acrordif.dll", FAKE_FILTER_PATH,
                                "chunks=T:a", true, false},
                    TUnloadCase{"ExportSaysYes", "fake.so", FAKE_FILTER_PATH, "chunks=T:a", false,
                                true},
                    TUnloadCase{"ExportSaysNo", "fake.so", FAKE_FILTER_PATH,
                                "unload=busy;chunks=T:a", true, true},
                    TUnloadCase{"PdffiltExportSaysNo", "pdffilt.dll", FAKE_FILTER_PATH,
                                "unload=busy;chunks=T:a", true, true},
                    TUnloadCase{"PdffiltExportSaysYes", "PdfFilt.dll", FAKE_FILTER_PATH,
                                "chunks=T:a", false, true},
                    TUnloadCase{"PdffiltWithoutExport", "pdffilt.dll", FAKE_FILTER_NO_UNLOAD_PATH,
                                "chunks=T:a", false, false},
                    TUnloadCase{"OtherWithoutExportStays", "fake.so", FAKE_FILTER_NO_UNLOAD_PATH,
                                "chunks=T:a", true, false}),
    [](const auto& Info) { return Info.param.Name; });

TEST_F(FilterFixture, MissingClassObjectExportFailsAndStillUnloads) {
    // A plugin built without the class-object export: the read fails, yet the module is not left
    // loaded and the apartment is left.
    const std::string Path = InstallPlugin("fake.so", FAKE_FILTER_NO_CLASS_OBJECT_PATH);
    RegisterFilter(".pdf", "fake.so");
    TMemoryStream Stream;
    EXPECT_FALSE(ReadDocument(DocumentPath("report.pdf"), Stream).Ok);
    EXPECT_FALSE(IsLoaded(Path));
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

// --- Resolution chain --------------------------------------------------------------------

struct TChainCase {
    const char* Name;
    std::string Hive;
    std::string FileName;
    std::string FilterClassId; // expected
    std::string DllPath;       // expected, "<sys>" standing for the system folder
    friend void PrintTo(const TChainCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// Hive text helpers. HandlerToFilter maps the persistent handler {H}, through the fixed add-in
// key, to the filter class {F}, and Server gives {F} its InprocServer32 module path.
const std::string Classes = "[HKEY_LOCAL_MACHINE\\Software\\Classes\\";
const std::string Addin = "\\PersistentAddinsRegistered\\{89BCB740-6119-101A-BCB7-00DD010655AF}]\n";
const std::string HandlerToFilter = Classes + "CLSID\\{H}" + Addin + "@=\"{F}\"\n";
std::string Server(const std::string& Path) {
    return Classes + "CLSID\\{F}\\InprocServer32]\n@=\"" + Path + "\"\n";
}

class ResolutionChain : public FilterFixture, public testing::WithParamInterface<TChainCase> {};

// ResolveFilter walks the hive for the file's extension and returns the filter class and its
// module path. Each is empty where the chain breaks.
TEST_P(ResolutionChain, FindsTheRegisteredModule) {
    const auto& Case = GetParam();
    WriteHive(Case.Hive);
    platform::TRegistry Registry;
    const TFilterLocation Location = ResolveFilter(Case.FileName, Registry);
    EXPECT_EQ(Location.FilterClassId, Case.FilterClassId);
    std::string Expected = Case.DllPath;
    // Every <sys> in the expected path is replaced by the test folder, so the
    // SystemRootAnyCaseRestKeepsCase row gets two replacements.
    for (std::size_t At; (At = Expected.find("<sys>")) != std::string::npos;)
        Expected.replace(At, 5, Folder.Path().string());
    EXPECT_EQ(Location.DllPath, Expected);
}

// The chain starts at the extension's PersistentHandler. When the extension has no such key, it
// goes from the extension's default ProgId to that ProgId's CLSID and its PersistentHandler. It
// then runs through the add-in key to the filter class and its InprocServer32. An empty handler
// value ends the search instead of falling back to the ProgId route, and a missing server key
// still yields the class with an empty path. Only HKEY_LOCAL_MACHINE is read. %SystemRoot% is
// replaced in any letter case, at every place and in expandable values too; other variables and
// the rest of the path stay as written. A name without extension looks nothing up.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionChain,
    testing::Values(
        TChainCase{"PersistentHandler",
                   Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
                       Server("%SystemRoot%/filters/pdf.so"),
                   "/docs/a.b/report.pdf", "{F}", "<sys>/filters/pdf.so"},
        TChainCase{"ProgIdRoute",
                   Classes + ".doc]\n@=\"Word.Document.8\"\n" + Classes +
                       "Word.Document.8\\CLSID]\n@=\"{C}\"\n" + Classes +
                       "CLSID\\{C}\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
                       Server("/usr/lib/doc.so"),
                   "letter.doc", "{F}", "/usr/lib/doc.so"},
        TChainCase{"EmptyHandlerSkipsTheProgIdRoute",
                   Classes + ".doc\\PersistentHandler]\n@=\"\"\n" + Classes +
                       ".doc]\n@=\"Word.Document.8\"\n" + Classes +
                       "Word.Document.8\\CLSID]\n@=\"{C}\"\n" + Classes +
                       "CLSID\\{C}\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
                       Server("/usr/lib/doc.so"),
                   "letter.doc", "", ""},
        TChainCase{"NoExtensionKey", HandlerToFilter + Server("/x.so"), "a.pdf", "", ""},
        TChainCase{"EmptyProgId", Classes + ".pdf]\n@=\"\"\n" + HandlerToFilter, "a.pdf", "", ""},
        TChainCase{"ProgIdWithoutClass", Classes + ".pdf]\n@=\"Acro\"\n" + HandlerToFilter, "a.pdf",
                   "", ""},
        TChainCase{"NoAddin", Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + Server("/x.so"),
                   "a.pdf", "", ""},
        TChainCase{"NoServerKey",
                   Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter, "a.pdf",
                   "{F}", ""},
        TChainCase{"CurrentUserOnly",
                   "[HKEY_CURRENT_USER\\Software\\Classes\\.pdf\\PersistentHandler]\n@=\"{H}\"\n" +
                       HandlerToFilter + Server("/x.so"),
                   "a.pdf", "", ""},
        TChainCase{"SystemRootAnyCaseRestKeepsCase",
                   Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
                       Server("%SYSTEMROOT%/Filters/%systemroot%/PDF.so"),
                   "a.pdf", "{F}", "<sys>/Filters/<sys>/PDF.so"},
        TChainCase{"OtherVariablesStay",
                   Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
                       Server("%ProgramFiles%/pdf.so"),
                   "a.pdf", "{F}", "%ProgramFiles%/pdf.so"},
        TChainCase{"ExpandableStringValue",
                   Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter + Classes +
                       "CLSID\\{F}\\InprocServer32]\n@=hex(2):25,00,73,00,79,00,73,00,74,00,65,"
                       "00,6d,00,72,00,6f,00,6f,00,74,00,25,00,2f,00,78,00,00,00\n",
                   "a.pdf", "{F}", "<sys>/x"},
        TChainCase{"NoExtensionAtAll",
                   Classes + "PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter + Server("/x.so"),
                   "/docs/README", "", ""}),
    [](const auto& Info) { return Info.param.Name; });

// When the module exists, its path is made canonical, so the symbolic link and the .. step
// disappear from DllPath.
TEST_F(FilterFixture, ExistingModulePathIsResolvedToItsLongForm) {
    InstallPlugin("pdf.so");
    std::filesystem::create_directory_symlink(Folder.Path() / "filters", Folder.Path() / "lnk");
    WriteHive(Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
              Server("%SystemRoot%/lnk/../lnk/pdf.so"));
    platform::TRegistry Registry;
    EXPECT_EQ(ResolveFilter("a.pdf", Registry).DllPath,
              std::filesystem::canonical(Folder.Path() / "filters" / "pdf.so").string());
}

TEST_F(FilterFixture, NonStringValueOnTheChainFailsTheRead) {
    WriteHive(Classes + ".pdf\\PersistentHandler]\n@=dword:00000001\n");
    platform::TRegistry Registry;
    EXPECT_THROW(ResolveFilter("a.pdf", Registry), platform::ERegistryError);
    // ReadDocument catches the same registry error and turns it into a failed read instead of
    // letting it out.
    TMemoryStream Stream;
    const TDocumentRead Read = ReadDocument(DocumentPath("a.pdf"), Stream);
    EXPECT_FALSE(Read.Ok);
    // The registry's own words name what is wrong.
    EXPECT_EQ(Read.Detail.rfind("the registry entry of the document filter is damaged: ", 0), 0u)
        << Read.Detail;
    EXPECT_NE(Read.Detail.find("Invalid data type"), std::string::npos) << Read.Detail;
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

TEST_F(FilterFixture, MalformedFilterClassIdFailsTheRead) {
    const std::string Path = InstallPlugin("fake.so");
    // The chain is complete and the module exists, but the filter class id is no valid GUID. The
    // read fails, and the module must not be left loaded either.
    WriteHive(Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + Classes + "CLSID\\{H}" + Addin +
              "@=\"{not-a-guid}\"\n" + Classes +
              "CLSID\\{not-a-guid}\\InprocServer32]\n@=\"%SystemRoot%/filters/fake.so\"\n");
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    TMemoryStream Stream;
    EXPECT_FALSE(ReadDocument(DocumentPath("a.pdf"), Stream).Ok);
    EXPECT_FALSE(IsLoaded(Path)); // the unload decision still ran
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

TEST_F(FilterFixture, UnloadableModuleFails) {
    // The module path points at the hive file itself, which exists but is not a loadable library.
    WriteHive(Classes + ".pdf\\PersistentHandler]\n@=\"{H}\"\n" + HandlerToFilter +
              Server("%SystemRoot%/registry/test.reg"));
    TMemoryStream Stream;
    EXPECT_FALSE(ReadDocument(DocumentPath("a.pdf"), Stream).Ok);
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

} // namespace
} // namespace harvix::sources

namespace harvix::sources {
namespace {

TEST_F(FilterFixture, APluginCutShortIsADocumentErrorNotACrash) {
    // Mapped as it is, a plugin file cut short kills the process with SIGBUS on first touch.
    const std::string Plugin = InstallPlugin("fake.so");
    // Cut to 20000 bytes, the copy must make both entry points fail with a load error rather than
    // crash the process.
    std::filesystem::resize_file(Plugin, 20000);
    RegisterFilter(".pdf", "fake.so");
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    TMemoryStream Stream;
    EXPECT_FALSE(ReadDocument(DocumentPath("a.pdf"), Stream).Ok);
    const TDocumentRead Read =
        ReadDocumentChunks(DocumentPath("b.pdf"), [](std::string_view) { return true; });
    EXPECT_FALSE(Read.Ok);
    EXPECT_NE(Read.Detail.find("cannot be loaded"), std::string::npos) << Read.Detail;
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

TEST_F(FilterFixture, APluginWhoseSegmentsAllLieInTheFileStillLoads) {
    // Only the loadable segments count: the section headers at the very end may go.
    const std::string Plugin = InstallPlugin("fake.so");
    RegisterFilter(".pdf", "fake.so");
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    TMemoryStream Stream;
    // The first read proves the untouched copy works before its last byte is cut off.
    ASSERT_TRUE(ReadDocument(DocumentPath("a.pdf"), Stream).Ok);
    std::filesystem::resize_file(Plugin, std::filesystem::file_size(Plugin) - 1);
    TMemoryStream Again;
    EXPECT_TRUE(ReadDocument(DocumentPath("a.pdf"), Again).Ok);
}

TEST_F(ReadDocumentTest, ChunksReachTheCallerOneByOne) {
    // Each text chunk reaches the callback once with its pieces joined, so abc|def arrives as
    // abcdef and the V chunk gives nothing.
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc|def,V,T:gh,T:%D83D,T:%DE00", 1);
    std::vector<std::string> Pieces;
    const TDocumentRead Read =
        ReadDocumentChunks(DocumentPath("report.pdf"), [&](std::string_view P) {
            Pieces.emplace_back(P);
            return true;
        });
    ASSERT_TRUE(Read.Ok) << Read.Detail;
    EXPECT_TRUE(Read.Detail.empty());
    // A pair split between chunks goes on whole, with the chunk that completes it.
    EXPECT_EQ(Pieces, (std::vector<std::string>{"abcdef", "gh", "\xF0\x9F\x98\x80"}));
}

TEST_F(ReadDocumentTest, ACallerThatStopsEndsTheReadWithEveryReferenceReleased) {
    setenv("HARVIX_FAKE_FILTER", "chunks=T:one,T:two,T:three", 1);
    const TPluginProbe Probe(Plugin);
    std::vector<std::string> Pieces;
    const TDocumentRead Read =
        ReadDocumentChunks(DocumentPath("report.pdf"), [&](std::string_view P) {
            Pieces.emplace_back(P);
            // Returns false for the second piece, which stops the read. The third chunk is never
            // delivered, and the read counts as failed.
            return Pieces.size() < 2;
        });
    EXPECT_FALSE(Read.Ok);
    EXPECT_EQ(Pieces, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Probe.LiveReferences(), 0);
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

TEST_F(ReadDocumentTest, NonRegularFilesAreRefusedBeforeTheFilterIsLoaded) {
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    const auto Fifo = Folder.Path() / "fifo.pdf";
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    const auto Folderish = Folder.Path() / "folder.pdf";
    std::filesystem::create_directories(Folderish);
    // A FIFO, a directory and /dev/null.pdf (skipped where it does not exist) are all refused, and
    // the plugin must not even be loaded for them.
    for (const auto& Path : {Fifo, Folderish, std::filesystem::path("/dev/null.pdf")}) {
        if (!std::filesystem::exists(Path))
            continue;
        TMemoryStream Stream;
        EXPECT_FALSE(ReadDocument(Path.string(), Stream).Ok) << Path;
        EXPECT_FALSE(IsLoaded(Plugin)) << "the filter was loaded for " << Path;
    }
}

TEST_F(ReadDocumentTest, TheNameReachesTheFilterAsItsBytes) {
    setenv("HARVIX_FAKE_FILTER", "chunks=T:abc", 1);
    const TPluginProbe Probe(Plugin);
    TMemoryStream Stream;
    // The name holds the byte 0xE9, which is not valid UTF-8 on its own.
    ASSERT_TRUE(ReadDocument(DocumentPath("caf\xE9.pdf"), Stream).Ok);
    // U+DCE9 carries the byte 0xE9 that is not UTF-8 across the interface.
    EXPECT_NE(Probe.Log().find("caf\\uDCE9.pdf"), std::string::npos) << Probe.Log();
}

} // namespace
} // namespace harvix::sources
