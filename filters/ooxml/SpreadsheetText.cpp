/*
 * Reads a workbook's text. The shared string table is read once, then each sheet the workbook
 * lists is read in order. A sheet is one chunk: its rows as lines with non-empty cells separated
 * by tabs, then the mailto addresses of its hyperlinks, then its page headers and footers, then
 * the notes parts it names. One PartsSeen serves both the sheets and their notes, so a part named
 * twice is read once.
 */
#include "SpreadsheetText.h"

#include "HeaderFooterText.h"
#include "MailtoLink.h"
#include "PackageParts.h"
#include "Relationships.h"
#include "SheetNotes.h"
#include "XmlStream.h"

#include <charconv>
#include <vector>

namespace harvix::filters {
namespace {

// The shared string table kept as one block of text: a workbook may hold millions of short
// strings, and one allocation each would cost far more than their text.
class SharedStrings {
public:
    // Ends[i] is the offset just past string i in All. Adding "ab", then "", then "c" gives All
    // "abc" and Ends {2, 2, 3}.
    void Add(std::string_view Text) {
        All += Text;
        Ends.push_back(All.size());
    }
    // With that table, At(1) has Begin 2 and length 0 and returns "". An index past the table, as
    // from a damaged cell, also gives "". The view points into All and holds only while nothing
    // more is added.
    std::string_view At(std::size_t Index) const {
        if (Index >= Ends.size())
            return {};
        const std::size_t Begin = Index == 0 ? 0 : Ends[Index - 1];
        return std::string_view(All).substr(Begin, Ends[Index] - Begin);
    }

private:
    std::string All;
    std::vector<std::size_t> Ends;
};

// The text of each shared string, rich text runs joined, phonetic hints left out.
SharedStrings ReadSharedStrings(ZipPackage& Package, const std::string& Name) {
    SharedStrings Strings;
    auto Part = Package.Open(Name);
    if (!Part)
        return Strings;
    XmlStream Xml(*Part);
    std::string Current;
    bool InText = false;
    while (Xml.Next()) {
        switch (Xml.Kind()) {
        case XmlStream::Node::Text:
            if (InText)
                Current += Xml.Text();
            break;
        case XmlStream::Node::Start:
            // Phonetic runs are skipped so their reading hints do not join the string.
            if (Xml.Name() == "rPh") {
                Xml.SkipContent();
            } else if (Xml.Name() == "t") {
                InText = !Xml.IsEmpty();
            } else if (Xml.Name() == "si") {
                // A self-closing si is added here as an empty string, which keeps every later
                // string at its index.
                Current.clear();
                if (Xml.IsEmpty())
                    Strings.Add({});
            }
            break;
        case XmlStream::Node::End:
            if (Xml.Name() == "t")
                InText = false;
            else if (Xml.Name() == "si")
                Strings.Add(Current);
            break;
        case XmlStream::Node::Other:
            break;
        }
    }
    return Strings;
}

// A sheet has at most six page headers and footers of a few hundred characters each; more is
// damage and is not kept.
constexpr std::size_t MaxHeaderFooterBytes = 64 * 1024;
// Caps the number of headers and footers kept per sheet; each one's raw text is also capped at
// MaxHeaderFooterBytes before its codes are removed.
constexpr std::size_t MaxHeadersAndFooters = 16;

bool IsHeaderOrFooter(std::string_view Element) {
    return Element == "oddHeader" || Element == "oddFooter" || Element == "evenHeader" ||
           Element == "evenFooter" || Element == "firstHeader" || Element == "firstFooter";
}

// Writes one sheet as a chunk. Cell values are gathered between the start and end of "c" and
// written at the cell's end tag, and hyperlink addresses and header and footer texts are held
// until the rows are done.
void ReadSheet(ZipPackage& Package, const std::string& Name, const SharedStrings& Shared,
               PartsSeen& Read, DocumentText& Text) {
    auto Part = Package.Open(Name);
    if (!Part)
        return;
    const Relationships Links = Relationships::Read(Package, Name);
    XmlStream Xml(*Part);
    Text.StartChunk();
    // Addresses are collected and written after the rows so they never fall between a row's cells.
    std::vector<std::string> Mailto;
    bool RowHasText = false;
    std::string CellType;
    std::string Value;
    bool InValue = false;
    bool InInline = false;
    bool InHeaderFooter = false;
    std::string HeaderFooter;
    std::vector<std::string> HeadersAndFooters;
    while (Xml.Next() && !Text.TooBig()) {
        const XmlStream::Node Kind = Xml.Kind();
        if (Kind == XmlStream::Node::Text) {
            if (InValue)
                Value += Xml.Text();
            else if (InHeaderFooter && HeaderFooter.size() < MaxHeaderFooterBytes)
                HeaderFooter += Xml.Text();
            continue;
        }
        const std::string_view Element = Xml.Name();
        if (Kind == XmlStream::Node::Start) {
            if (Element == "row") {
                RowHasText = false;
            } else if (Element == "c") {
                CellType = Xml.Attribute("t");
                Value.clear();
                InInline = false;
                if (Xml.IsEmpty())
                    CellType.clear();
            } else if (Element == "is") {
                // Inside an inline string the text sits in "t" elements rather than "v".
                InInline = true;
            } else if (Element == "hyperlink") {
                // A cell's link target, listed after the sheet's rows.
                const Relationship* Link = Links.FindById(Xml.RelationshipId());
                if (Link != nullptr && Link->External) {
                    std::string Address = MailtoAddresses(Link->Target);
                    if (!Address.empty())
                        Mailto.push_back(std::move(Address));
                }
            } else if (Element == "rPh" || Element == "f") {
                // Formulas are skipped so formula text never reaches the output, and phonetic runs
                // are skipped as they are in the shared strings.
                Xml.SkipContent();
            } else if ((Element == "v" && !InInline) || (Element == "t" && InInline)) {
                InValue = !Xml.IsEmpty();
            } else if (IsHeaderOrFooter(Element)) {
                InHeaderFooter = !Xml.IsEmpty();
                HeaderFooter.clear();
            }
            continue;
        }
        if (Kind != XmlStream::Node::End)
            continue;
        if (Element == "v" || Element == "t") {
            InValue = false;
        } else if (IsHeaderOrFooter(Element)) {
            InHeaderFooter = false;
            // At most 16 are kept; any beyond that are dropped.
            if (HeadersAndFooters.size() < MaxHeadersAndFooters)
                HeadersAndFooters.push_back(HeaderFooterText(HeaderFooter));
        } else if (Element == "c") {
            std::string_view Cell;
            // A shared string cell holds an index, so "7" gives Shared.At(7). from_chars reads a
            // leading number, so "7x" also gives 7, while a value that does not start with a digit
            // or is too large leaves Cell empty.
            if (CellType == "s") {
                std::size_t Index = 0;
                const auto [End, Error] =
                    std::from_chars(Value.data(), Value.data() + Value.size(), Index);
                if (Error == std::errc())
                    Cell = Shared.At(Index);
            } else if (CellType == "inlineStr" || CellType == "str" || CellType == "d") {
                Cell = Value;
            }
            // Empty cells take no tab, so cells "a", "" and "b" give "a\tb".
            if (!Cell.empty()) {
                if (RowHasText)
                    Text.Append(u'\t');
                Text.AppendUtf8(Cell);
                RowHasText = true;
            }
        } else if (Element == "row") {
            Text.EndLine();
        }
    }
    // Closes a row left open by a truncated sheet before the addresses and headers follow.
    Text.EndLine();
    for (const auto& Address : Mailto) {
        Text.AppendUtf8(Address);
        Text.EndLine();
    }
    for (const auto& Line : HeadersAndFooters) {
        Text.AppendUtf8(Line);
        Text.EndLine();
    }
    // Notes of the sheet's cells, plain and threaded.
    for (const auto& Notes : Links.TargetsOfType("comments"))
        if (Read.First(Notes))
            ReadCommentsPart(Package, Notes, Text);
    // Read is shared with the sheet loop, so a notes part named by two sheets is read only once.
    for (const auto& Notes : Links.TargetsOfType("threadedComment"))
        if (Read.First(Notes))
            ReadThreadedCommentsPart(Package, Notes, Text);
}

} // namespace

// Reads the workbook's shared string table first, because sheet cells refer to it by index.
void ReadSpreadsheetText(ZipPackage& Package, const std::string& MainPart, DocumentText& Text) {
    const Relationships Parts = Relationships::Read(Package, MainPart);
    // One table per workbook; a package naming more gets the first that is there.
    SharedStrings Shared;
    // Only the first shared strings part that the package actually holds is read.
    for (const auto& Name : Parts.TargetsOfType("sharedStrings")) {
        if (Package.Contains(Name)) {
            Shared = ReadSharedStrings(Package, Name);
            break;
        }
    }

    // Sheets in the order the workbook lists them.
    std::vector<std::string> Sheets;
    if (auto Part = Package.Open(MainPart)) {
        XmlStream Xml(*Part);
        while (Xml.Next()) {
            if (Xml.Kind() != XmlStream::Node::Start || Xml.Name() != "sheet")
                continue;
            // A sheet entry with no matching relationship, or with an external target, is skipped.
            const Relationship* Sheet = Parts.FindById(Xml.RelationshipId());
            if (Sheet != nullptr && !Sheet->External)
                Sheets.push_back(Sheet->Target);
        }
    }
    PartsSeen Read;
    for (const auto& Name : Sheets) {
        // Checked before each sheet, so reading stops between sheets and keeps the text already
        // written.
        if (Package.BudgetSpent() || Text.TooBig())
            return;
        // Read is passed on so that ReadSheet can use it to tell whether the notes parts have been
        // read already.
        if (Read.First(Name))
            ReadSheet(Package, Name, Shared, Read, Text);
    }
}

} // namespace harvix::filters
