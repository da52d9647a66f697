/*
 * Reads a sheet's notes into lines, one line per note. A single reader serves both the comments
 * part and the threaded comments part, told only which element is a note and which element holds
 * its text. Text counts only inside a text element within a note.
 */
#include "SheetNotes.h"

#include "XmlStream.h"

#include <string_view>

namespace harvix::filters {
namespace {

void ReadNotes(ZipPackage& Package, const std::string& Name, std::string_view NoteElement,
               std::string_view TextElement, DocumentText& Text) {
    auto Part = Package.Open(Name);
    if (!Part)
        return;
    XmlStream Xml(*Part);
    bool InNote = false;
    bool InText = false;
    while (Xml.Next() && !Text.TooBig()) {
        switch (Xml.Kind()) {
        case XmlStream::Node::Text:
            if (InText)
                Text.AppendUtf8(Xml.Text());
            break;
        case XmlStream::Node::Start:
            if (Xml.Name() == NoteElement) {
                InNote = !Xml.IsEmpty();
            } else if (Xml.Name() == "rPh" || Xml.Name() == "rPr") {
                Xml.SkipContent();
            } else if (InNote && Xml.Name() == TextElement) {
                InText = !Xml.IsEmpty();
            }
            break;
        case XmlStream::Node::End:
            if (Xml.Name() == TextElement) {
                InText = false;
            } else if (Xml.Name() == NoteElement) {
                InNote = false;
                // Each note closes its own line, and the EndLine after the loop closes a note left
                // open by a truncated part.
                Text.EndLine();
            }
            break;
        case XmlStream::Node::Other:
            break;
        }
    }
    Text.EndLine();
}

} // namespace

void ReadCommentsPart(ZipPackage& Package, const std::string& Name, DocumentText& Text) {
    ReadNotes(Package, Name, "comment", "t", Text);
}

void ReadThreadedCommentsPart(ZipPackage& Package, const std::string& Name, DocumentText& Text) {
    ReadNotes(Package, Name, "threadedComment", "text", Text);
}

} // namespace harvix::filters
