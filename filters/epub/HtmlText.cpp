/*
 * Streams HTML through libxml2's push parser and turns its SAX events into document text. Feed
 * holds back input until it has at least four bytes, then creates the parser, passes it the held
 * bytes, and feeds later data in pieces of at most 1 MiB; Finish flushes short input and ends the
 * parse. The callbacks track element depth. Elements named head, script, style and template are
 * skipped with their contents. Block elements separate lines, table cells become tabs and br
 * becomes a line break, and an anchor's mailto addresses are appended when it closes.
 */
#include "HtmlText.h"

#include "KeepLoaded.h"
#include "MailtoLink.h"

#include <algorithm>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <mutex>

namespace harvix::filters {
namespace {

// A null from the parser reads as empty, so the name comparisons need no null checks.
std::string_view View(const xmlChar* Text) {
    return Text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(Text));
}

bool IsOneOf(std::string_view Name, std::initializer_list<std::string_view> Names) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

bool IsPassedOver(std::string_view Name) {
    return IsOneOf(Name, {"head", "script", "style", "template"});
}

bool IsBlock(std::string_view Name) {
    return IsOneOf(Name,
                   {"p",      "div",    "h1",         "h2",      "h3",         "h4",      "h5",
                    "h6",     "li",     "tr",         "table",   "ul",         "ol",      "dl",
                    "dt",     "dd",     "blockquote", "pre",     "section",    "article", "aside",
                    "header", "footer", "nav",        "figure",  "figcaption", "address", "hr",
                    "body",   "main",   "caption",    "details", "summary"});
}

void OnStart(void* Context, const xmlChar* Name, const xmlChar** Attributes) {
    // Context is the HtmlText given to htmlCreatePushParserCtxt, so each callback forwards to that
    // object.
    static_cast<HtmlText*>(Context)->StartElement(View(Name), Attributes);
}
void OnEnd(void* Context, const xmlChar* Name) {
    static_cast<HtmlText*>(Context)->EndElement(View(Name));
}
void OnCharacters(void* Context, const xmlChar* Text, int Length) {
    if (Length > 0)
        static_cast<HtmlText*>(Context)->Characters(std::string_view(
            reinterpret_cast<const char*>(Text), static_cast<std::size_t>(Length)));
}
// Parser warnings and errors are dropped rather than printed.
void IgnoreMessage(void*, const char*, ...) {}

void InitialiseLibxml() {
    static std::once_flag Once;
    // call_once makes filters on different threads initialise libxml2 only once per process.
    std::call_once(Once, [] {
        // libxml2's global state outlives the plugin; see XmlStream.
        KeepLoaded(reinterpret_cast<const void*>(&htmlParseChunk));
        xmlInitParser();
    });
}

} // namespace

HtmlText::~HtmlText() {
    if (Context != nullptr)
        htmlFreeParserCtxt(Context);
}

void HtmlText::Feed(const char* Data, std::size_t Size) {
    if (Context == nullptr) {
        // The parser guesses the encoding from the first bytes: give it enough of them.
        Head.append(Data, Size);
        if (Head.size() < 4)
            return;
        InitialiseLibxml();
        htmlSAXHandler Handler;
        // Zeroing leaves every other SAX callback unset, so only element and character events
        // arrive.
        std::memset(&Handler, 0, sizeof(Handler));
        Handler.startElement = OnStart;
        Handler.endElement = OnEnd;
        Handler.characters = OnCharacters;
        Handler.cdataBlock = nullptr;
        Handler.warning = IgnoreMessage;
        Handler.error = IgnoreMessage;
        // A byte order mark of FF FE or FE FF leaves the encoding for libxml2 to detect; all other
        // input is read as UTF-8.
        const bool Utf16 =
            (Head[0] == '\xFF' && Head[1] == '\xFE') || (Head[0] == '\xFE' && Head[1] == '\xFF');
        Context = htmlCreatePushParserCtxt(&Handler, this, nullptr, 0, nullptr,
                                           Utf16 ? XML_CHAR_ENCODING_NONE : XML_CHAR_ENCODING_UTF8);
        if (Context == nullptr)
            return;
        htmlCtxtUseOptions(Context, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        const std::string First = std::move(Head);
        // The moved-from Head has unspecified contents, so it is cleared; Finish would otherwise
        // feed it again.
        Head.clear();
        htmlParseChunk(Context, First.data(), static_cast<int>(First.size()), 0);
        return;
    }
    while (Size > 0) {
        // htmlParseChunk takes an int size, so large blocks go in pieces of 1 MiB to stay within
        // its range.
        const int Piece = static_cast<int>(std::min<std::size_t>(Size, 1 << 20));
        htmlParseChunk(Context, Data, Piece, 0);
        Data += Piece;
        Size -= static_cast<std::size_t>(Piece);
    }
}

void HtmlText::Finish() {
    if (Context == nullptr && !Head.empty()) {
        const std::string Short = std::move(Head);
        // Input shorter than four bytes is padded with four spaces so that Feed creates the
        // parser; for example, "ab" becomes six bytes.
        Head = Short + std::string(4, ' ');
        Feed("", 0);
    }
    if (Context != nullptr)
        htmlParseChunk(Context, nullptr, 0, 1);
    // The last line is ended even when no parser was ever created.
    Text.EndLine();
}

void HtmlText::StartElement(std::string_view Name, const unsigned char** Attributes) {
    // Depth rises for every element, skipped or not, so EndElement can match SkipFrom and the link
    // depths.
    ++Depth;
    if (SkipFrom > 0)
        return;
    if (IsPassedOver(Name)) {
        // SkipFrom holds the depth of the outermost skipped element; skipped elements nested
        // inside it leave it unchanged.
        SkipFrom = Depth;
        return;
    }
    if (Name == "br") {
        Text.Append(u'\n');
    } else if (Name == "td" || Name == "th") {
        Text.Append(u'\t');
    } else if (IsBlock(Name)) {
        Text.Separate();
    } else if (Name == "a" && Attributes != nullptr) {
        // Attributes alternate name and value up to a null name; only the first href is looked at.
        for (const unsigned char** Pair = Attributes; Pair[0] != nullptr; Pair += 2) {
            if (View(Pair[0]) == "href" && Pair[1] != nullptr) {
                std::string Address = MailtoAddresses(View(Pair[1]));
                // The link is remembered with its depth, so its addresses follow the visible text
                // when that element closes.
                if (!Address.empty())
                    OpenLinks.emplace_back(Depth, std::move(Address));
                break;
            }
        }
    }
}

void HtmlText::EndElement(std::string_view Name) {
    if (SkipFrom > 0) {
        // Depth alone decides which end tag ends the skip; names are not compared.
        if (Depth == SkipFrom)
            SkipFrom = 0;
        --Depth;
        return;
    }
    // Matching by depth ties the addresses to the anchor's own end, even with other elements
    // nested inside it.
    if (!OpenLinks.empty() && OpenLinks.back().first == Depth) {
        // Spaces keep the address apart from the link's visible text.
        Text.Append(u' ');
        Text.AppendUtf8(OpenLinks.back().second);
        Text.Append(u' ');
        OpenLinks.pop_back();
    }
    // EndLine adds nothing to a line that is already ended, so nested blocks leave no blank lines.
    if (IsBlock(Name))
        Text.EndLine();
    --Depth;
}

void HtmlText::Characters(std::string_view Utf8) {
    if (SkipFrom > 0)
        return;
    // Line ends in the source are spaces to a reader.
    std::string Clean(Utf8);
    // The parser's buffer is read-only, so the replacement works on a copy.
    std::replace_if(
        Clean.begin(), Clean.end(), [](char C) { return C == '\n' || C == '\r' || C == '\t'; },
        ' ');
    // Tabs become spaces too, so the only tabs left in the text are those added for table cells.
    Text.AppendUtf8(Clean);
}

} // namespace harvix::filters
