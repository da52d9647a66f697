/*
 * Reads a part's .rels part into a list of relationships kept in file order, with an index by Id.
 * Each internal target is resolved to a full part name inside the package, while external targets
 * such as links are kept exactly as written. ResolvePartName works on the percent-decoded target
 * and starts from the source part's folder unless the target begins with "/". It drops "." and
 * empty segments and lets each ".." remove one segment.
 */
#include "Relationships.h"

#include "HexDigit.h"
#include "XmlStream.h"

namespace harvix::filters {
namespace {

// Only a "%" followed by two hex digits is decoded, so "%20" becomes a space while a lone "%",
// "%4G" or a trailing "%4" is copied as it is.
std::string PercentDecode(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const int High = I + 2 < Text.size() ? base::HexDigitValue(Text[I + 1]) : -1;
        const int Low = I + 2 < Text.size() ? base::HexDigitValue(Text[I + 2]) : -1;
        if (Text[I] == '%' && High >= 0 && Low >= 0) {
            Out.push_back(static_cast<char>(High * 16 + Low));
            I += 2;
        } else {
            Out.push_back(Text[I]);
        }
    }
    return Out;
}

bool EndsWith(std::string_view Text, std::string_view Suffix) {
    return Text.size() >= Suffix.size() && Text.substr(Text.size() - Suffix.size()) == Suffix;
}

} // namespace

// "word/document.xml" gives "word/_rels/document.xml.rels", and "" (the package itself) gives
// "_rels/.rels".
std::string RelationshipsPartName(std::string_view Source) {
    const std::size_t Slash = Source.rfind('/');
    const std::string_view Folder =
        Slash == std::string_view::npos ? std::string_view() : Source.substr(0, Slash + 1);
    const std::string_view Base =
        Slash == std::string_view::npos ? Source : Source.substr(Slash + 1);
    return std::string(Folder) + "_rels/" + std::string(Base) + ".rels";
}

// Source "ppt/slides/slide1.xml" with Target "../media/a%20b.png" starts from [ppt, slides]. The
// ".." pops to [ppt], then "media" and "a b.png" are added, giving "ppt/media/a b.png". The result
// never begins with "/", and an empty target gives "".
std::string ResolvePartName(std::string_view Source, std::string_view Target) {
    const std::string Decoded = PercentDecode(Target);
    std::vector<std::string> Segments;
    std::string_view Rest = Decoded;
    if (!Rest.empty() && Rest.front() != '/') {
        // Relative to the folder of the source part.
        std::string_view Folder = Source;
        const std::size_t Slash = Folder.rfind('/');
        Folder = Slash == std::string_view::npos ? std::string_view() : Folder.substr(0, Slash);
        while (!Folder.empty()) {
            const std::size_t Next = Folder.find('/');
            Segments.emplace_back(Folder.substr(0, Next));
            Folder = Next == std::string_view::npos ? std::string_view() : Folder.substr(Next + 1);
        }
    }
    while (!Rest.empty()) {
        const std::size_t Next = Rest.find('/');
        const std::string_view Segment = Rest.substr(0, Next);
        // A ".." at the top is dropped, so a target can never climb above the package root.
        if (Segment == "..") {
            if (!Segments.empty())
                Segments.pop_back();
        } else if (!Segment.empty() && Segment != ".") {
            Segments.emplace_back(Segment);
        }
        Rest = Next == std::string_view::npos ? std::string_view() : Rest.substr(Next + 1);
    }
    std::string Name;
    for (const auto& Segment : Segments) {
        if (!Name.empty())
            Name.push_back('/');
        Name += Segment;
    }
    return Name;
}

Relationships Relationships::Read(ZipPackage& Package, const std::string& Source) {
    Relationships Result;
    // A missing .rels part yields an empty set of relationships.
    auto Part = Package.Open(RelationshipsPartName(Source));
    if (!Part)
        return Result;
    XmlStream Xml(*Part);
    while (Xml.Next()) {
        if (Xml.Kind() != XmlStream::Node::Start || Xml.Name() != "Relationship")
            continue;
        Relationship Item;
        Item.Id = Xml.Attribute("Id");
        Item.Type = Xml.Attribute("Type");
        Item.External = Xml.Attribute("TargetMode") == "External";
        const std::string Target = Xml.Attribute("Target");
        Item.Target = Item.External ? Target : ResolvePartName(Source, Target);
        // With duplicate Ids, emplace keeps the first index. FindById then returns the first
        // relationship with that Id, while All still lists every one.
        Result.ById.emplace(Item.Id, Result.Items.size());
        Result.Items.push_back(std::move(Item));
    }
    return Result;
}

const Relationship* Relationships::FindById(std::string_view Id) const {
    const auto Found = ById.find(std::string(Id));
    // An unknown Id gives nullptr.
    return Found == ById.end() ? nullptr : &Items[Found->second];
}

std::vector<std::string> Relationships::TargetsOfType(std::string_view TypeSuffix) const {
    std::vector<std::string> Targets;
    // Appended, not "/" + std::string(...): GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    std::string Suffix = "/";
    Suffix.append(TypeSuffix);
    for (const auto& Item : Items)
        if (!Item.External && EndsWith(Item.Type, Suffix))
            Targets.push_back(Item.Target);
    return Targets;
}

} // namespace harvix::filters
