/*
 * Reads the text of a WordprocessingML package: the main part first, then each footnotes,
 * endnotes, comments, header and footer part that the main part's relationships name, in that type
 * order. Each part goes through ReadStoryPart, one forward pass over its XML that keeps three
 * pieces of state: whether a text element is open, the field instruction being gathered, and a
 * stack of link addresses waiting for their element to close. PartsSeen keeps any part from being
 * read twice, and reading stops once the package's expansion guard is spent or the text is too
 * big.
 */
#include "WordText.h"

#include "MailtoLink.h"
#include "PackageParts.h"
#include "Relationships.h"
#include "XmlStream.h"

namespace harvix::filters {
namespace {

void AppendLinkAddress(const std::string& Address, DocumentText& Text) {
    // A link without a mailto address adds nothing, not even the spaces.
    if (Address.empty())
        return;
    // Spaces keep the address apart from the link's visible text.
    Text.Append(u' ');
    Text.AppendUtf8(Address);
    Text.Append(u' ');
}

// Start tags open state and end tags close it. An element written as <x/> has no End node, so it
// takes both branches in the same step. For example, <w:p/> still ends a line, and an empty
// hyperlink pushes and pops its address at once.
void ReadStoryPart(ZipPackage& Package, const std::string& Name, DocumentText& Text) {
    auto Part = Package.Open(Name);
    if (!Part)
        return;
    // Relationships of this part, not of the main part: a hyperlink's r:id is looked up in the
    // relationships of the part that holds it.
    const Relationships Links = Relationships::Read(Package, Name);
    XmlStream Xml(*Part);
    Text.StartChunk();
    bool InText = false;
    bool InInstruction = false;
    std::string Instruction;
    std::vector<std::string> OpenLinks;
    while (Xml.Next() && !Text.TooBig()) {
        const XmlStream::Node Kind = Xml.Kind();
        if (Kind == XmlStream::Node::Text) {
            if (InText)
                Text.AppendUtf8(Xml.Text());
            else if (InInstruction)
                Instruction += Xml.Text();
            continue;
        }
        if (Kind != XmlStream::Node::Start && Kind != XmlStream::Node::End)
            continue;
        // A view into the reader's current node, so it is valid only until the next call of Next.
        const std::string_view Name = Xml.Name();
        const bool Start = Kind == XmlStream::Node::Start;
        const bool Ends = !Start || Xml.IsEmpty();
        if (Start) {
            if (Name == "t") {
                // <w:t/> holds no text and has no End node, so InText stays false for it.
                InText = !Xml.IsEmpty();
            } else if (Name == "instrText") {
                InInstruction = !Xml.IsEmpty();
                // Instruction holds only the text of this one instrText element, cleared when it
                // starts.
                Instruction.clear();
            } else if (Name == "Fallback" || Name == "pPr" || Name == "rPr" || Name == "sectPr" ||
                       Name == "delText") {
                // Fallback repeats the text of its Choice; properties and deleted text hold
                // nothing to read.
                Xml.SkipContent();
                // The skipped element's End node is never reported, so no end handling is needed
                // for it.
                continue;
            } else if (Name == "tab" || Name == "ptab") {
                Text.Append(u'\t');
            } else if (Name == "br" || Name == "cr") {
                Text.Append(u'\n');
            } else if (Name == "noBreakHyphen") {
                Text.Append(u'-');
            } else if (Name == "p" || Name == "txbxContent") {
                Text.Separate();
            } else if (Name == "hyperlink") {
                const Relationship* Link = Links.FindById(Xml.RelationshipId());
                // Every hyperlink pushes an entry, an empty one for internal links or unknown ids,
                // so each end tag pops the entry its own start pushed, even when links nest.
                OpenLinks.push_back(Link != nullptr && Link->External
                                        ? MailtoAddresses(Link->Target)
                                        : std::string());
            } else if (Name == "fldSimple") {
                // A simple field carries its whole instruction in the instr attribute, so its
                // address is known at the start and kept until the field closes.
                OpenLinks.push_back(FieldMailtoAddresses(Xml.Attribute("instr")));
            }
        }
        if (!Ends)
            continue;
        if (Name == "t") {
            InText = false;
        } else if (Name == "instrText") {
            InInstruction = false;
            AppendLinkAddress(FieldMailtoAddresses(Instruction), Text);
        } else if (Name == "p" || Name == "txbxContent") {
            Text.EndLine();
        } else if (Name == "tc") {
            // Each table cell ends a line, so the cells of a row come out one per line.
            Text.EndLine();
        } else if ((Name == "hyperlink" || Name == "fldSimple") && !OpenLinks.empty()) {
            AppendLinkAddress(OpenLinks.back(), Text);
            OpenLinks.pop_back();
        }
    }
    // Closes the last line when the part ends without a closing paragraph, or when the loop
    // stopped early on damage or size.
    Text.EndLine();
}

} // namespace

void ReadWordText(ZipPackage& Package, const std::string& MainPart, DocumentText& Text) {
    PartsSeen Read;
    // Marking the main part as seen keeps a relationship that points back at it from reading it a
    // second time.
    Read.First(MainPart);
    ReadStoryPart(Package, MainPart, Text);
    const Relationships Parts = Relationships::Read(Package, MainPart);
    for (const char* Type : {"footnotes", "endnotes", "comments", "header", "footer"}) {
        for (const auto& Name : Parts.TargetsOfType(Type)) {
            // Checked before each part, so a spent guard or a full text stops reading without
            // opening any further part.
            if (Package.BudgetSpent() || Text.TooBig())
                return;
            if (Read.First(Name))
                ReadStoryPart(Package, Name, Text);
        }
    }
}

} // namespace harvix::filters
