// A forward-only walk over the XML of one package part (libxml2's streaming reader): memory
// stays bounded by the current node, not by the part.
#pragma once

#include "ZipPackage.h"

#include <string>
#include <string_view>

struct _xmlTextReader;

namespace harvix::filters {

class XmlStream {
public:
    enum class Node { Start, End, Text, Other };

    explicit XmlStream(ZipPart& Part);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Moves to the next node; false at the end of the part or at the first damage.
    bool Next();
    Node Kind() const { return Current; }
    // Element name without its prefix.
    std::string_view Name() const;
    // True for an element written as <x/>: no End node follows it.
    bool IsEmpty() const;
    // Text of a Text node (also whitespace and CDATA).
    std::string_view Text() const;
    // Value of the attribute whose name without prefix is LocalName, or empty.
    std::string Attribute(std::string_view LocalName) const;
    // The r:id of the current element: an "id" attribute in the relationships namespace.
    std::string RelationshipId() const;
    // The next call of Next passes over the current element's content.
    void SkipContent() { SkipRequested = true; }
    bool Damaged() const { return Broken; }

private:
    _xmlTextReader* Reader = nullptr;
    Node Current = Node::Other;
    bool SkipRequested = false;
    bool Broken = false;
};

} // namespace harvix::filters
