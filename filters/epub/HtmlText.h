// The text a reader sees in an (X)HTML document, fed piece by piece to libxml2's HTML push
// parser: entities (HTML's and XML's) decoded, block elements on lines of their own, head,
// scripts and styles passed over, and the address of every "mailto:" link. Memory stays
// bounded by the piece, not by the document.
#pragma once

#include "DocumentText.h"

#include <cstddef>
#include <string>
#include <vector>

struct _xmlParserCtxt;

namespace harvix::filters {

class HtmlText {
public:
    explicit HtmlText(DocumentText& Text) : Text(Text) {}
    ~HtmlText();
    HtmlText(const HtmlText&) = delete;
    HtmlText& operator=(const HtmlText&) = delete;

    void Feed(const char* Data, std::size_t Size);
    void Finish();

    // Called by the parser.
    void StartElement(std::string_view Name, const unsigned char** Attributes);
    void EndElement(std::string_view Name);
    void Characters(std::string_view Utf8);

private:
    DocumentText& Text;
    _xmlParserCtxt* Context = nullptr;
    std::string Head; // the first bytes, kept until the encoding can be told
    int Depth = 0;
    int SkipFrom = 0; // depth of the passed-over element, 0 when reading
    std::vector<std::pair<int, std::string>> OpenLinks;
};

} // namespace harvix::filters
