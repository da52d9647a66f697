// The three plugins read real documents: loaded with dlopen, driven through IClassFactory,
// IPersistFile and IFilter as the document reader drives them.
#include "PluginHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::filters::test {
namespace {

using namespace platform;

// One fixture document for one plugin. MinChunks is a lower bound on the number of text chunks.
// Expected holds substrings of the UTF-8 text, and Absent holds substrings that must not appear,
// such as a link's query, field instruction words or deleted text.
struct DocumentCase {
    const PluginInfo* Plugin;
    const char* File;
    std::size_t MinChunks;
    // Each must appear in the text; a "\n" inside means the lines must be apart.
    std::vector<std::string> Expected;
    std::vector<std::string> Absent;
};

// Names a failing case by its file instead of printing the struct's bytes.
void PrintTo(const DocumentCase& Case, std::ostream* Out) {
    *Out << Case.File;
}

// Text that the letter fixtures share in every format. An entry with "\n" inside, like the table
// cells, also checks that those pieces come out on separate lines.
const std::vector<std::string> LetterBody = {
    "Please write to body@example.com with questions.",
    "Grüße aus Köln, second line of the body.\n",
    "Captain\ncaptain@example.org\nTreasurer\ntable.cell@example.org\n",
    "textbox@example.com",
    "Second page: page.two@example.com",
    "Footnote reader footnote@example.org",
    "Header contact header@example.net",
    "Footer contact footer@example.net",
};

// Base is taken by value, so each case gets its own copy of the shared list with its extra entries
// appended.
std::vector<std::string> With(std::vector<std::string> Base, std::vector<std::string> More) {
    Base.insert(Base.end(), More.begin(), More.end());
    return Base;
}

class PluginDocuments : public ::testing::TestWithParam<DocumentCase> {};

// A failed Init is asserted because nothing after it has meaning. The chunk count and text checks
// are only expectations, so one run reports every missing or unexpected piece, with the whole text
// printed beside each miss.
TEST_P(PluginDocuments, DeliversTheTextOfEveryPlace) {
    const DocumentCase& Case = GetParam();
    LoadedPlugin Plugin(*Case.Plugin);
    ASSERT_TRUE(Plugin.Loaded());
    const ReadResult Result = ReadDocument(Plugin, FixturePath(Case.File));
    ASSERT_EQ(Result.InitResult, S_OK);
    EXPECT_TRUE(Result.EndedCleanly);
    EXPECT_GE(Result.Chunks.size(), Case.MinChunks);
    for (const auto& Text : Case.Expected)
        EXPECT_NE(Result.Utf8.find(Text), std::string::npos) << "missing: " << Text << "\nin:\n"
                                                             << Result.Utf8;
    for (const auto& Text : Case.Absent)
        EXPECT_EQ(Result.Utf8.find(Text), std::string::npos) << "unexpected: " << Text;
}

// Reads the same document with GetText buffers of 4096 and of 7 units and requires equal chunks.
// With 7 units nearly every chunk spans many GetText calls, so text lost or altered at a piece
// boundary shows up as a difference.
TEST_P(PluginDocuments, SmallPiecesGiveTheSameText) {
    const DocumentCase& Case = GetParam();
    LoadedPlugin Plugin(*Case.Plugin);
    ASSERT_TRUE(Plugin.Loaded());
    const ReadResult Whole = ReadDocument(Plugin, FixturePath(Case.File), 4096);
    const ReadResult Pieces = ReadDocument(Plugin, FixturePath(Case.File), 7);
    EXPECT_EQ(Pieces.Chunks, Whole.Chunks);
}

// Each entry runs both tests above. MinChunks follows how the format splits into chunks, for
// instance at least two for the two pages of letter.pdf. The Absent lists name text that must stay
// hidden: the query of a link, HYPERLINK instruction words, deleted text, placeholder text, and
// the function names found in cell formulas.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PluginDocuments,
    ::testing::Values(
        // PDF: a chunk per page, header and footer on each, lines apart.
        DocumentCase{&PdfPlugin, "letter.pdf", 2, With(LetterBody, {"Boxed\ntextbox@"}), {}},
        // Word: body, table, text box, footnote, header, footer, mailto link target.
        DocumentCase{&OoxmlPlugin,
                     "letter.docx",
                     4,
                     With(LetterBody, {"editor@example.org", "Boxed textbox@example.com"}),
                     {"subject=Letter"}},
        DocumentCase{
            &OoxmlPlugin,
            "fields.docx",
            1,
            {"field@example.org", "simple@example.com", "split run\tafter tab\nafter break"},
            {"deleted@example.com"}},
        // Excel: each sheet, a row per line, text cells apart by a tab.
        DocumentCase{&OoxmlPlugin,
                     "crew.xlsx",
                     2,
                     {"Name\tMail\tSeat\n", "Alice\talice@example.com\n", "Bob\tbob@example.org\n",
                      "sponsor@example.net"},
                     {}},
        DocumentCase{&OoxmlPlugin,
                     "inline.xlsx",
                     1,
                     {"shared\tinline@example.com\n",
                      "formula@example.net\trich.text@example.org\n",
                      "Write to the desk\ndesk@example.org\n"},
                     {"PHONETIC", "CONCAT", "subject"}},
        // PowerPoint: slides in order with their notes, a paragraph per line, link targets.
        DocumentCase{&OoxmlPlugin,
                     "talk.pptx",
                     2,
                     {"Welcome to the regatta\nSlide contact slide.one@example.com\n",
                      "notes@example.org", "speaker@example.net", "results@example.org"},
                     {}},
        DocumentCase{
            &OoxmlPlugin, "talk.ppsx", 2, {"slide.one@example.com", "notes@example.org"}, {}},
        // Legacy Office.
        DocumentCase{&LegacyPlugin,
                     "letter.doc",
                     3,
                     With(LetterBody, {"editor@example.org"}),
                     {"HYPERLINK"}},
        DocumentCase{&LegacyPlugin,
                     "crew.xls",
                     2,
                     {"Alice\talice@example.com", "Bob\t\tbob@example.org", "sponsor@example.net"},
                     {}},
        DocumentCase{&LegacyPlugin,
                     "talk.ppt",
                     3,
                     {"Welcome to the regatta\nSlide contact slide.one@example.com\n",
                      "notes@example.org", "speaker@example.net", "results@example.org"},
                     {"Click to edit", "*\n"}},
        // RTF saved under a .doc name, as Word reads it too.
        DocumentCase{&LegacyPlugin,
                     "letter-rtf.doc",
                     1,
                     {"body@example.com", "table.cell@example.org", "header@example.net"},
                     {}}));

// Follows each plugin's server lifetime. CanUnloadNow gives S_OK with nothing alive and S_FALSE
// while a factory exists. It stays S_FALSE after the factory and the filter are released, because
// LockServer(true) holds a lock on the server.
TEST(PluginServer, AnswersCanUnloadNowFromItsLiveObjectsAndLocks) {
    for (const PluginInfo* Info : {&PdfPlugin, &OoxmlPlugin, &LegacyPlugin}) {
        LoadedPlugin Plugin(*Info);
        ASSERT_TRUE(Plugin.Loaded()) << Info->FileName;
        EXPECT_EQ(Plugin.CanUnloadNow(), S_OK);

        IClassFactory* Factory = nullptr;
        ASSERT_EQ(Plugin.GetClassObject(Info->FilterClass, IID_IClassFactory,
                                        reinterpret_cast<void**>(&Factory)),
                  S_OK);
        EXPECT_EQ(Plugin.CanUnloadNow(), S_FALSE) << "the factory is alive";
        IFilter* Filter = nullptr;
        ASSERT_EQ(Factory->CreateInstance(nullptr, IID_IFilter, reinterpret_cast<void**>(&Filter)),
                  S_OK);
        // The lock is taken before the releases, so the object count and lock count are never both
        // zero in between.
        EXPECT_EQ(Factory->LockServer(true), S_OK);
        Factory->Release();
        Filter->Release();
        EXPECT_EQ(Plugin.CanUnloadNow(), S_FALSE) << "locked";
        // The lock is held by the server, not the factory: unlock through a new one.
        ASSERT_EQ(Plugin.GetClassObject(Info->FilterClass, IID_IClassFactory,
                                        reinterpret_cast<void**>(&Factory)),
                  S_OK);
        // The result of LockServer(false) is not checked. The S_OK from CanUnloadNow below is what
        // shows that both the unlock and the release took effect.
        Factory->LockServer(false);
        Factory->Release();
        EXPECT_EQ(Plugin.CanUnloadNow(), S_OK) << Info->FileName;
    }
}

TEST(PluginServer, EachPluginKeepsItsOwnCountsEvenWhenLoadedGlobally) {
    // Only the two entry points are visible: shared names inside the plugins would otherwise
    // bind to the first plugin loaded, and one plugin's objects would hold the other in place.
    LoadedPlugin Pdf(PdfPlugin, true);
    LoadedPlugin Ooxml(OoxmlPlugin, true);
    LoadedPlugin Legacy(LegacyPlugin, true);
    // All three are loaded at once with RTLD_GLOBAL, which is the setting under which shared
    // internal names could bind across plugins.
    ASSERT_TRUE(Pdf.Loaded() && Ooxml.Loaded() && Legacy.Loaded());
    IFilter* Filter = nullptr;
    IPersistFile* Persist = nullptr;
    // A live OOXML filter and its IPersistFile view must keep only the OOXML plugin busy. The PDF
    // and legacy plugins in the same process must still report S_OK.
    ASSERT_TRUE(Ooxml.CreateFilter(&Filter, &Persist));
    EXPECT_EQ(Ooxml.CanUnloadNow(), S_FALSE);
    EXPECT_EQ(Pdf.CanUnloadNow(), S_OK);
    EXPECT_EQ(Legacy.CanUnloadNow(), S_OK);
    // Each interface pointer holds a reference, so the S_OK check comes only after both have been
    // released.
    Persist->Release();
    Filter->Release();
    EXPECT_EQ(Ooxml.CanUnloadNow(), S_OK);
}

TEST(PluginServer, RefusesOtherClassesAndAggregation) {
    LoadedPlugin Plugin(OoxmlPlugin);
    ASSERT_TRUE(Plugin.Loaded());
    // Object starts non-null so the test can see GetClassObject clear it when refusing a class the
    // plugin does not serve.
    void* Object = &Plugin;
    EXPECT_EQ(Plugin.GetClassObject(PdfPlugin.FilterClass, IID_IClassFactory, &Object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(Object, nullptr);
    IClassFactory* Factory = nullptr;
    ASSERT_EQ(Plugin.GetClassObject(OoxmlPlugin.FilterClass, IID_IClassFactory,
                                    reinterpret_cast<void**>(&Factory)),
              S_OK);
    // Any non-null outer pointer asks for aggregation, and the factory itself serves as one here.
    // The final CanUnloadNow check shows that neither refused call left an object alive.
    IUnknown* Outer = Factory;
    EXPECT_EQ(Factory->CreateInstance(Outer, IID_IFilter, &Object), CLASS_E_NOAGGREGATION);
    // The factory hands out filters only, so asking it for IClassFactory gives E_NOINTERFACE.
    EXPECT_EQ(Factory->CreateInstance(nullptr, IID_IClassFactory, &Object), E_NOINTERFACE);
    Factory->Release();
    EXPECT_EQ(Plugin.CanUnloadNow(), S_OK);
}

} // namespace
} // namespace harvix::filters::test
