/*
 * Finds an Office Open XML package's main part and its kind. The package relationships'
 * officeDocument targets are tried first, then the usual part names, each by opening the part and
 * looking at its root element. PartsSeen keeps names case-folded, so each candidate is opened at
 * most once.
 */
#include "PackageParts.h"

#include "Relationships.h"
#include "XmlStream.h"

namespace harvix::filters {
namespace {

// Only the first start element counts. Any other root name gives Unknown, as does a part that
// fails to open or holds no element.
OfficeKind KindOfPart(ZipPackage& Package, const std::string& Name) {
    auto Part = Package.Open(Name);
    if (!Part)
        return OfficeKind::Unknown;
    XmlStream Xml(*Part);
    while (Xml.Next()) {
        if (Xml.Kind() != XmlStream::Node::Start)
            continue;
        if (Xml.Name() == "document")
            return OfficeKind::Word;
        if (Xml.Name() == "workbook")
            return OfficeKind::Spreadsheet;
        if (Xml.Name() == "presentation")
            return OfficeKind::Presentation;
        return OfficeKind::Unknown;
    }
    return OfficeKind::Unknown;
}

} // namespace

// Only ASCII A to Z are folded, so "Word/Document.XML" and "word/document.xml" count as one name.
bool PartsSeen::First(std::string_view Name) {
    std::string Lower(Name);
    for (char& C : Lower)
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    return Names.insert(std::move(Lower)).second;
}

MainPart FindMainPart(ZipPackage& Package) {
    std::vector<std::string> Candidates =
        Relationships::Read(Package, "").TargetsOfType("officeDocument");
    // A package without its relationships part still has its parts where Office puts them.
    for (const char* Usual : {"word/document.xml", "xl/workbook.xml", "ppt/presentation.xml"})
        Candidates.emplace_back(Usual);
    PartsSeen Tried;
    for (const auto& Name : Candidates) {
        // A name listed by the relationships and again among the usual names is tried once, and a
        // name the package lacks is never opened.
        if (!Tried.First(Name) || !Package.Contains(Name))
            continue;
        const OfficeKind Kind = KindOfPart(Package, Name);
        if (Kind != OfficeKind::Unknown)
            return MainPart{Name, Kind};
        // Stops once the package budget is spent and returns an empty MainPart of kind Unknown.
        if (Package.BudgetSpent())
            break;
    }
    return {};
}

} // namespace harvix::filters
