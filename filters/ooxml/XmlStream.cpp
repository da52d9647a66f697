/*
 * Walks one package part as XML through libxml2's streaming reader, fed by ZipPart::Read through
 * input callbacks, so the expansion guard is charged as the parser pulls bytes. Next turns each
 * reader node into one of four kinds, and once the reader reports an error, every later call of
 * Next fails. Name, Text and the attribute lookups read the current node; the attribute lookups
 * move the reader onto the attributes and return it to the element before they finish. SkipContent
 * makes the following Next jump past the whole subtree.
 */
#include "XmlStream.h"

#include "KeepLoaded.h"

#include <climits>
#include <libxml/xmlreader.h>
#include <mutex>

namespace harvix::filters {
namespace {

// Input callback for libxml2: a return of 0 means end of input and -1 means an error. A spent
// guard or damaged entry therefore surfaces as a parse error.
int ReadPart(void* Context, char* Buffer, int Size) {
    if (Size <= 0)
        return 0;
    return static_cast<int>(static_cast<ZipPart*>(Context)->Read(Buffer, std::size_t(Size)));
}

// Does nothing: the ZipPart belongs to whoever built the stream and is freed there.
int ClosePart(void*) {
    return 0;
}

// Swallows parser errors, so damage is seen only through Next returning false and Damaged.
void IgnoreXmlError(void*, xmlErrorPtr) {}

std::string_view View(const xmlChar* Text) {
    // A null pointer from libxml2 (no name or no value) reads as an empty view.
    return Text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(Text));
}

void InitialiseLibxml() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        // libxml2 sets up global state once and never frees it: unloaded with the plugin after
        // every read, it would leak that state and set it up again on the next load.
        KeepLoaded(reinterpret_cast<const void*>(&xmlTextReaderRead));
        xmlInitParser();
    });
}

} // namespace

XmlStream::XmlStream(ZipPart& Part) {
    InitialiseLibxml();
    // No network, no external DTD, no entity substitution: a part is data, not instructions.
    Reader = xmlReaderForIO(ReadPart, ClosePart, &Part, nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Without a reader, Next returns false at once and Damaged reports true.
    if (Reader == nullptr) {
        Broken = true;
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(Reader, IgnoreXmlError, nullptr);
}

XmlStream::~XmlStream() {
    if (Reader != nullptr)
        xmlFreeTextReader(Reader);
}

bool XmlStream::Next() {
    if (Reader == nullptr || Broken)
        return false;
    // xmlTextReaderNext moves to the next sibling, passing over the current element's subtree. The
    // request applies to one call only.
    const int Result = SkipRequested ? xmlTextReaderNext(Reader) : xmlTextReaderRead(Reader);
    SkipRequested = false;
    if (Result != 1) {
        // A result of 0 is a clean end of the part; only a negative result marks the stream
        // damaged.
        Broken = Result < 0;
        return false;
    }
    switch (xmlTextReaderNodeType(Reader)) {
    case XML_READER_TYPE_ELEMENT:
        Current = Node::Start;
        break;
    case XML_READER_TYPE_END_ELEMENT:
        Current = Node::End;
        break;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        Current = Node::Text;
        break;
    // Comments, processing instructions and similar nodes are reported as Other; the callers in
    // WordText.cpp ignore them.
    default:
        Current = Node::Other;
        break;
    }
    return true;
}

std::string_view XmlStream::Name() const {
    return View(xmlTextReaderConstLocalName(Reader));
}

bool XmlStream::IsEmpty() const {
    return xmlTextReaderIsEmptyElement(Reader) == 1;
}

std::string_view XmlStream::Text() const {
    return View(xmlTextReaderConstValue(Reader));
}

std::string XmlStream::Attribute(std::string_view LocalName) const {
    std::string Value;
    // An element without attributes yields an empty string.
    if (xmlTextReaderMoveToFirstAttribute(Reader) != 1)
        return Value;
    do {
        // Compares only the local name, so any prefix or namespace matches, and the first matching
        // attribute wins.
        if (View(xmlTextReaderConstLocalName(Reader)) == LocalName) {
            Value = View(xmlTextReaderConstValue(Reader));
            break;
        }
    } while (xmlTextReaderMoveToNextAttribute(Reader) == 1);
    // Returns the reader to the element, so that Name and IsEmpty describe the element again and
    // the next Next continues from it.
    xmlTextReaderMoveToElement(Reader);
    return Value;
}

std::string XmlStream::RelationshipId() const {
    std::string Value;
    if (xmlTextReaderMoveToFirstAttribute(Reader) != 1)
        return Value;
    do {
        // A plain id attribute outside a relationships namespace is passed over.
        if (View(xmlTextReaderConstLocalName(Reader)) == "id" &&
            View(xmlTextReaderConstNamespaceUri(Reader)).find("relationships") !=
                std::string_view::npos) {
            Value = View(xmlTextReaderConstValue(Reader));
            break;
        }
    } while (xmlTextReaderMoveToNextAttribute(Reader) == 1);
    xmlTextReaderMoveToElement(Reader);
    return Value;
}

} // namespace harvix::filters
