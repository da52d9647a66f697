/*
 * Extracts the text of an OpenDocument package by streaming content.xml and then styles.xml
 * through PartWalker. PartWalker turns paragraphs, headings, tabs, spaces, line breaks, table rows
 * and cells, notes, frames and mailto links into DocumentText lines. It keeps counters and stacks
 * for open paragraphs, page stories, links, rows and cells, and writes a cell's separating tabs
 * only once text follows. styles.xml is read with PageStoriesOnly, so only its page headers and
 * footers give text. The manifest is checked for encrypted content first; afterwards the package's
 * budget, the text size and damage decide the result.
 */
#include "OdfText.h"

#include "FilterResults.h"
#include "MailtoLink.h"
#include "XmlStream.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace harvix::filters {
namespace {

// More spaces or empty cells than this in a row add nothing a reader could tell apart.
constexpr int MaxRepeat = 16;

bool IsOneOf(std::string_view Name, std::initializer_list<std::string_view> Names) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

// Elements whose content is no text a reader sees: styles, declarations, deleted text in
// tracked changes, authors and dates of comments, the numbers of notes, pictures' data.
bool IsPassedOver(std::string_view Name) {
    // A matched element is skipped with all its content. Any name ending in "-source" is skipped
    // too, and the size test keeps a bare "-source" from matching.
    return IsOneOf(Name, {"tracked-changes",
                          "note-citation",
                          "creator",
                          "date",
                          "automatic-styles",
                          "font-face-decls",
                          "scripts",
                          "forms",
                          "sequence-decls",
                          "variable-decls",
                          "user-field-decls",
                          "named-expressions",
                          "binary-data",
                          "title",
                          "desc",
                          "change-info",
                          "settings",
                          "database-ranges",
                          "data-pilot-tables",
                          "calculation-settings",
                          "content-validations",
                          "label-ranges",
                          "event-listeners"}) ||
           (Name.size() > 7 && Name.substr(Name.size() - 7) == "-source");
}

// Elements that start a line of their own, or only add a space when inside a table cell.
bool IsParagraph(std::string_view Name) {
    return IsOneOf(Name, {"p", "h", "footer-decl", "header-decl"});
}

// Page-style headers and footers, including their left-page and first-page variants.
bool IsPageStory(std::string_view Name) {
    return IsOneOf(
        Name, {"header", "footer", "header-left", "footer-left", "header-first", "footer-first"});
}

class PartWalker {
public:
    // PageStoriesOnly: styles.xml, where only the page styles' headers and footers are text.
    PartWalker(XmlStream& Xml, DocumentText& Text, bool PageStoriesOnly)
        : Xml(Xml), Text(Text), PageStoriesOnly(PageStoriesOnly) {}

    void Walk() {
        // Text counts only inside an open paragraph of a part being read; text between cells or
        // outside paragraphs is dropped.
        while (!Text.TooBig() && Xml.Next()) {
            switch (Xml.Kind()) {
            case XmlStream::Node::Start:
                Start(Xml.Name());
                break;
            case XmlStream::Node::End:
                End(Xml.Name());
                break;
            case XmlStream::Node::Text:
                if (Paragraphs > 0 && Reading())
                    Characters(Xml.Text());
                break;
            case XmlStream::Node::Other:
                break;
            }
        }
        Text.EndLine();
    }

private:
    struct Row {
        // Tabs owed for cells before the next text, kept at most MaxRepeat when cells open.
        int PendingTabs = 0;
        // Paragraphs of one cell stand apart by a space once more text follows.
        bool PendingSpace = false;
        // The first cell of a row gets no separating tab.
        bool FirstCell = true;
    };

    // All of content.xml is read; in styles.xml only what lies inside a page story.
    bool Reading() const { return !PageStoriesOnly || PageStories > 0; }

    void Start(std::string_view Name) {
        if (IsPassedOver(Name)) {
            Xml.SkipContent();
            return;
        }
        // Empty means self-closing, with no End to follow, so counters and stacks are raised only
        // for elements that will see their End.
        const bool Empty = Xml.IsEmpty();
        // Page stories are counted even while not Reading, so that styles.xml starts reading when
        // its first non-empty header or footer opens.
        if (IsPageStory(Name)) {
            if (!Empty) {
                ++PageStories;
                Text.Separate();
            }
            return;
        }
        if (!Reading())
            return;
        if (IsParagraph(Name)) {
            // A paragraph in a cell starts no new block, so a row's cells stay on one line.
            if (!InCell())
                Text.Separate();
            if (!Empty)
                ++Paragraphs;
        } else if (Name == "tab") {
            Put(u"\t");
        } else if (Name == "line-break") {
            Put(u"\n");
        } else if (Name == "s") {
            const std::string Count = Xml.Attribute("c");
            // For example, c=40 writes 16 spaces (MaxRepeat), c=0 or a non-number writes 1, and no
            // c writes 1.
            const int Spaces =
                Count.empty() ? 1 : std::clamp(std::atoi(Count.c_str()), 1, MaxRepeat);
            Put(std::u16string(static_cast<std::size_t>(Spaces), u' '));
        } else if (Name == "a") {
            // Each open link pushes its addresses (possibly empty), so nested links each pop their
            // own at their End.
            if (!Empty)
                OpenLinks.push_back(MailtoAddresses(Xml.Attribute("href")));
        } else if (Name == "page") {
            // Each drawing or presentation page starts a new chunk.
            Text.StartChunk();
        } else if (IsOneOf(Name, {"note-body", "annotation", "notes", "frame", "text-box"})) {
            Text.Separate();
        } else if (Name == "table-row") {
            Rows.push_back(Row{});
            // An empty row still ends a line, like a row with content.
            if (Empty)
                EndRow();
        } else if (Name == "table-cell" || Name == "covered-table-cell") {
            StartCell(Empty);
        }
    }

    void End(std::string_view Name) {
        if (IsPageStory(Name)) {
            // Guarded so an End without its Start cannot drive the count below zero.
            if (PageStories > 0)
                --PageStories;
            Text.EndLine();
            return;
        }
        if (!Reading())
            return;
        if (IsParagraph(Name)) {
            if (Paragraphs > 0)
                --Paragraphs;
            // Inside a cell the next paragraph is joined by a space instead of a new line.
            if (InCell())
                Rows.back().PendingSpace = true;
            else
                Text.EndLine();
        } else if (Name == "a") {
            if (OpenLinks.empty())
                return;
            // The addresses follow the link's visible text. Put first writes any tabs the row
            // owes, then the address is appended as it is.
            const std::string Address = std::move(OpenLinks.back());
            OpenLinks.pop_back();
            if (!Address.empty()) {
                // Spaces keep the address apart from the link's visible text.
                Put(u" ");
                Flush();
                Text.AppendUtf8(Address);
                Text.Append(u' ');
            }
        } else if (IsOneOf(Name, {"note-body", "annotation", "notes", "frame", "text-box"})) {
            Text.EndLine();
        } else if (Name == "table-row") {
            EndRow();
        } else if (Name == "table-cell" || Name == "covered-table-cell") {
            if (!Rows.empty()) {
                // At a cell's end its repeats become owed tabs; PendingSpace is cleared so the
                // next cell does not start with a space.
                Rows.back().PendingTabs += CellRepeat.empty() ? 0 : CellRepeat.back();
                Rows.back().PendingSpace = false;
            }
            if (!CellRepeat.empty())
                CellRepeat.pop_back();
        }
    }

    bool InCell() const { return !CellRepeat.empty(); }

    // Worked example: cell "a", then a self-closing cell with number-columns-repeated=2, then cell
    // "b". The empty cell owes 1 tab and adds Extra 1, giving 2; "b" adds its own separator for 3,
    // so the row reads "a\t\t\tb".
    void StartCell(bool Empty) {
        if (Rows.empty())
            return;
        Row& R = Rows.back();
        if (!R.FirstCell)
            R.PendingTabs = std::min(R.PendingTabs + 1, MaxRepeat);
        R.FirstCell = false;
        const std::string Repeated = Xml.Attribute("number-columns-repeated");
        // Repeats beyond the first become extra tabs: "5" gives 4, and "0", "1" or a non-number
        // gives 0.
        const int Extra =
            Repeated.empty() ? 0 : std::clamp(std::atoi(Repeated.c_str()) - 1, 0, MaxRepeat);
        if (Empty)
            R.PendingTabs = std::min(R.PendingTabs + Extra, MaxRepeat);
        else
            CellRepeat.push_back(Extra);
    }

    // Every row end, nested or not, ends a line.
    void EndRow() {
        if (!Rows.empty())
            Rows.pop_back();
        Text.EndLine();
    }

    // Tabs of the empty cells before this text, written only once text follows them.
    void Flush() {
        if (Rows.empty())
            return;
        Row& R = Rows.back();
        if (R.PendingTabs > 0)
            Text.Append(std::u16string(static_cast<std::size_t>(R.PendingTabs), u'\t'));
        else if (R.PendingSpace)
            Text.Append(u' ');
        R.PendingTabs = 0;
        R.PendingSpace = false;
    }

    void Put(std::u16string_view Units) {
        Flush();
        Text.Append(Units);
    }

    // Tabs owed by empty cells are written before the characters.
    void Characters(std::string_view Utf8) {
        Flush();
        // Line ends inside a paragraph's XML are spaces to a reader.
        std::string Clean(Utf8);
        std::replace_if(
            Clean.begin(), Clean.end(), [](char C) { return C == '\n' || C == '\r' || C == '\t'; },
            ' ');
        Text.AppendUtf8(Clean);
    }

    XmlStream& Xml;
    DocumentText& Text;
    const bool PageStoriesOnly;
    int PageStories = 0;
    int Paragraphs = 0;
    std::vector<std::string> OpenLinks;
    std::vector<Row> Rows;
    // One entry per open non-empty cell, holding its extra repeats; InCell is true while any is
    // open.
    std::vector<int> CellRepeat;
};

// Whether the manifest lists encryption data for the package's content.
bool ContentIsEncrypted(ZipPackage& Package) {
    auto Part = Package.Open("META-INF/manifest.xml");
    if (!Part)
        return false;
    XmlStream Xml(*Part);
    // The last file-entry's path, so an encryption-data element is tied to its entry; only
    // content.xml's entry makes the package encrypted.
    std::string Entry;
    while (Xml.Next()) {
        if (Xml.Kind() != XmlStream::Node::Start)
            continue;
        if (Xml.Name() == "file-entry")
            Entry = Xml.Attribute("full-path");
        else if (Xml.Name() == "encryption-data" && Entry == "content.xml")
            return true;
    }
    return false;
}

// False when the part is damaged.
bool ReadPart(ZipPackage& Package, const std::string& Name, bool PageStoriesOnly,
              DocumentText& Text) {
    auto Part = Package.Open(Name);
    // A missing part counts as whole: content.xml was checked before, and styles.xml may be
    // absent.
    if (!Part)
        return true;
    XmlStream Xml(*Part);
    // Each part starts its own chunk.
    Text.StartChunk();
    PartWalker(Xml, Text, PageStoriesOnly).Walk();
    return !Xml.Damaged();
}

} // namespace

platform::HRESULT ExtractOdfPackageText(ZipPackage& Package, DocumentText& Text) {
    // With no content.xml, an encrypted part seen while opening points to a password; otherwise
    // the package is not OpenDocument.
    if (!Package.Contains("content.xml"))
        return Package.FoundEncryptedPart() ? platform::FILTER_E_PASSWORD
                                            : platform::FILTER_E_UNKNOWNFORMAT;
    if (ContentIsEncrypted(Package))
        return platform::FILTER_E_PASSWORD;
    // && short-circuits: styles.xml is read only when content.xml was undamaged.
    const bool Whole = ReadPart(Package, "content.xml", false, Text) &&
                       ReadPart(Package, "styles.xml", true, Text);
    // Size limits are reported before encryption and damage.
    if (Package.BudgetSpent() || Text.TooBig())
        return FILTER_E_TOO_BIG;
    if (Package.FoundEncryptedPart())
        return platform::FILTER_E_PASSWORD;
    return Whole ? platform::S_OK : platform::FILTER_E_UNKNOWNFORMAT;
}

platform::HRESULT ExtractOdfText(const std::string& Path, DocumentText& Text) {
    auto Package = ZipPackage::OpenFile(Path);
    if (!Package)
        return platform::FILTER_E_UNKNOWNFORMAT;
    return ExtractOdfPackageText(*Package, Text);
}

} // namespace harvix::filters
