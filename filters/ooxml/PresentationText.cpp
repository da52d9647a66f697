/*
 * Reads a presentation's text. The main part's sldId elements give the slide parts in show order
 * through its relationships, and each slide is read followed by the notes slides that its own
 * relationships name. Every slide starts a new chunk of the output. Slides and notes share one
 * PartsSeen, so a part named twice is read once.
 */
#include "PresentationText.h"

#include "MailtoLink.h"
#include "PackageParts.h"
#include "Relationships.h"
#include "XmlStream.h"

#include <vector>

namespace harvix::filters {
namespace {

// Text is taken only inside "t" elements. A paragraph ends a line, "br" adds a line break, and an
// external hlinkClick or hlinkMouseOver link adds its mailto addresses.
void ReadSlidePart(ZipPackage& Package, const std::string& Name, DocumentText& Text) {
    auto Part = Package.Open(Name);
    if (!Part)
        return;
    const Relationships Links = Relationships::Read(Package, Name);
    XmlStream Xml(*Part);
    bool InText = false;
    while (Xml.Next() && !Text.TooBig()) {
        const XmlStream::Node Kind = Xml.Kind();
        if (Kind == XmlStream::Node::Text) {
            if (InText)
                Text.AppendUtf8(Xml.Text());
            continue;
        }
        const std::string_view Element = Xml.Name();
        if (Kind == XmlStream::Node::Start) {
            if (Element == "t") {
                // A self-closing "t" leaves InText false, since it has no text to take.
                InText = !Xml.IsEmpty();
            } else if (Element == "Fallback") {
                // Skipping the Fallback branch of markup-compatibility content keeps text given in
                // both the choice and the fallback from appearing twice.
                Xml.SkipContent();
            } else if (Element == "br") {
                Text.Append(u'\n');
            } else if (Element == "p") {
                // A self-closing paragraph ends its line here, as a paragraph with content does at
                // its end tag.
                Text.Separate();
                if (Xml.IsEmpty())
                    Text.EndLine();
            } else if (Element == "hlinkClick" || Element == "hlinkMouseOver") {
                const Relationship* Link = Links.FindById(Xml.RelationshipId());
                if (Link != nullptr && Link->External) {
                    const std::string Address = MailtoAddresses(Link->Target);
                    if (!Address.empty()) {
                        Text.Separate();
                        Text.AppendUtf8(Address);
                        // The trailing space keeps the address apart from the text that follows in
                        // the same paragraph.
                        Text.Append(u' ');
                    }
                }
            }
        } else if (Kind == XmlStream::Node::End) {
            if (Element == "t")
                InText = false;
            else if (Element == "p")
                Text.EndLine();
        }
    }
    // Closes any line the part leaves open, for instance when the stream stops mid-paragraph.
    Text.EndLine();
}

} // namespace

void ReadPresentationText(ZipPackage& Package, const std::string& MainPart, DocumentText& Text) {
    const Relationships Parts = Relationships::Read(Package, MainPart);
    std::vector<std::string> Slides;
    if (auto Part = Package.Open(MainPart)) {
        XmlStream Xml(*Part);
        while (Xml.Next()) {
            if (Xml.Kind() != XmlStream::Node::Start || Xml.Name() != "sldId")
                continue;
            // An sldId whose id names no relationship, or names an external target, is skipped.
            const Relationship* Slide = Parts.FindById(Xml.RelationshipId());
            if (Slide != nullptr && !Slide->External)
                Slides.push_back(Slide->Target);
        }
    }
    PartsSeen Read;
    for (const auto& Slide : Slides) {
        // Checked before each slide, so a large deck stops between slides and keeps the text
        // already appended.
        if (Package.BudgetSpent() || Text.TooBig())
            return;
        if (!Read.First(Slide))
            continue;
        Text.StartChunk();
        ReadSlidePart(Package, Slide, Text);
        // Notes are read after their slide and go into the same chunk.
        for (const auto& Notes : Relationships::Read(Package, Slide).TargetsOfType("notesSlide"))
            if (Read.First(Notes))
                ReadSlidePart(Package, Notes, Text);
    }
}

} // namespace harvix::filters
