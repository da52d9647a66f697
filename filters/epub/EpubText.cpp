/*
 * Extracts an EPUB book's text in three steps over one ZipPackage. First, container.xml names the
 * package document; next, that document's manifest and spine give the content documents in reading
 * order; last, each one is streamed through HtmlText into the text. Failing to find the package
 * document or read the spine fails the whole book, or reports a password failure when an encrypted
 * part was met. A failing content document stops the reading but keeps the text already appended.
 * The final result checks size first, then encryption, then whether every content document was
 * read whole.
 */
#include "EpubText.h"

#include "FilterResults.h"
#include "HtmlText.h"
#include "Relationships.h"
#include "XmlStream.h"

#include <unordered_map>
#include <vector>

namespace harvix::filters {
namespace {

struct ManifestItem {
    std::string Href;
    std::string MediaType;
};

// The package document named by META-INF/container.xml; empty when there is none.
std::string PackageDocumentName(ZipPackage& Package, bool& Damaged) {
    auto Part = Package.Open("META-INF/container.xml");
    if (!Part)
        return {};
    XmlStream Xml(*Part);
    std::string Name;
    while (Xml.Next()) {
        // The first rootfile with the package media type, or with no type, is used; a rootfile of
        // any other type is passed over and the search goes on.
        if (Xml.Kind() == XmlStream::Node::Start && Xml.Name() == "rootfile") {
            const std::string Type = Xml.Attribute("media-type");
            if (Type.empty() || Type == "application/oebps-package+xml") {
                Name = Xml.Attribute("full-path");
                break;
            }
        }
    }
    // Reading stops at the chosen rootfile, so only the XML read up to it counts here.
    Damaged = Xml.Damaged();
    return Name;
}

bool IsContentDocument(const std::string& MediaType) {
    return MediaType == "application/xhtml+xml" || MediaType == "text/html";
}

// The spine's content documents, in reading order, as part names; false when damaged.
bool ReadSpine(ZipPackage& Package, const std::string& Opf, std::vector<std::string>& Parts) {
    auto Part = Package.Open(Opf);
    if (!Part)
        return false;
    XmlStream Xml(*Part);
    std::unordered_map<std::string, ManifestItem> Manifest;
    std::vector<std::string> Order;
    while (Xml.Next()) {
        if (Xml.Kind() != XmlStream::Node::Start)
            continue;
        if (Xml.Name() == "item") {
            // Items are keyed by id, and a later item with the same id replaces the earlier one.
            // Spine entries are resolved only after the whole document is read, so a manifest that
            // comes after the spine still works.
            Manifest[Xml.Attribute("id")] = {Xml.Attribute("href"), Xml.Attribute("media-type")};
        } else if (Xml.Name() == "itemref") {
            Order.push_back(Xml.Attribute("idref"));
        }
    }
    if (Xml.Damaged())
        return false;
    // An itemref whose id has no item, or whose item is not XHTML or HTML, is skipped. An id
    // listed twice is read twice.
    for (const auto& Id : Order) {
        const auto Found = Manifest.find(Id);
        if (Found != Manifest.end() && IsContentDocument(Found->second.MediaType))
            Parts.push_back(ResolvePartName(Opf, Found->second.Href));
    }
    return true;
}

// False when the part could not be read to its end.
bool ReadContentDocument(ZipPackage& Package, const std::string& Name, DocumentText& Text) {
    auto Part = Package.Open(Name);
    // A missing part is skipped, unless the package has met an encrypted part; that case ends the
    // book as not whole.
    if (!Part)
        return !Package.FoundEncryptedPart();
    // Each content document starts a new chunk, so the previous one can be handed over before the
    // next is parsed.
    Text.StartChunk();
    HtmlText Html(Text);
    char Buffer[1 << 16];
    for (;;) {
        const long Got = Part->Read(Buffer, sizeof(Buffer));
        // A read error returns without Html.Finish; the text already appended stays.
        if (Got < 0)
            return false;
        if (Got == 0)
            break;
        Html.Feed(Buffer, static_cast<std::size_t>(Got));
        // Checked after every 64 KiB block, so a document past its limit, or one the reader
        // abandoned, stops soon.
        if (Text.TooBig())
            return false;
    }
    Html.Finish();
    return true;
}

} // namespace

platform::HRESULT ExtractEpubPackageText(ZipPackage& Package, DocumentText& Text) {
    bool Damaged = false;
    const std::string Opf = PackageDocumentName(Package, Damaged);
    std::vector<std::string> Parts;
    if (Damaged || Opf.empty() || !ReadSpine(Package, Opf, Parts))
        return Package.FoundEncryptedPart() ? platform::FILTER_E_PASSWORD
                                            : platform::FILTER_E_UNKNOWNFORMAT;
    bool Whole = true;
    for (const auto& Name : Parts) {
        if (!ReadContentDocument(Package, Name, Text)) {
            Whole = false;
            break;
        }
    }
    // TooBig also covers the reader abandoning, and this check comes before the password and
    // format checks. Either way the result here is FILTER_E_TOO_BIG, even when the stop came at an
    // encrypted or broken part.
    if (Package.BudgetSpent() || Text.TooBig())
        return FILTER_E_TOO_BIG;
    if (Package.FoundEncryptedPart())
        return platform::FILTER_E_PASSWORD;
    return Whole ? platform::S_OK : platform::FILTER_E_UNKNOWNFORMAT;
}

platform::HRESULT ExtractEpubText(const std::string& Path, DocumentText& Text) {
    auto Package = ZipPackage::OpenFile(Path);
    // A file that does not open as a zip package is reported as an unknown format.
    if (!Package)
        return platform::FILTER_E_UNKNOWNFORMAT;
    return ExtractEpubPackageText(*Package, Text);
}

} // namespace harvix::filters
