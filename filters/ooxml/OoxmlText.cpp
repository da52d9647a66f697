#include "OoxmlText.h"

#include "FilterResults.h"
#include "PackageParts.h"
#include "PresentationText.h"
#include "SpreadsheetText.h"
#include "WordText.h"

#include <array>
#include <fstream>

namespace harvix::filters {
namespace {

// Office keeps a password-protected package inside an OLE2 compound file, not a zip.
bool IsCompoundFile(const std::string& Path) {
    static constexpr std::array<unsigned char, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0,
                                                               0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream File(Path, std::ios::binary);
    std::array<char, 8> Head{};
    if (!File.read(Head.data(), Head.size()))
        return false;
    for (std::size_t I = 0; I < Head.size(); ++I)
        if (static_cast<unsigned char>(Head[I]) != Signature[I])
            return false;
    return true;
}

} // namespace

com::HRESULT ExtractPackageText(ZipPackage& Package, DocumentText& Text) {
    const MainPart Main = FindMainPart(Package);
    switch (Main.Kind) {
    case OfficeKind::Word:
        ReadWordText(Package, Main.Name, Text);
        break;
    case OfficeKind::Spreadsheet:
        ReadSpreadsheetText(Package, Main.Name, Text);
        break;
    case OfficeKind::Presentation:
        ReadPresentationText(Package, Main.Name, Text);
        break;
    case OfficeKind::Unknown:
        break;
    }
    if (Package.BudgetSpent())
        return FILTER_E_TOO_BIG;
    if (Main.Kind == OfficeKind::Unknown)
        return Package.FoundEncryptedPart() ? com::FILTER_E_PASSWORD : com::FILTER_E_UNKNOWNFORMAT;
    if (Text.Empty() && Package.FoundEncryptedPart())
        return com::FILTER_E_PASSWORD;
    return com::S_OK;
}

com::HRESULT ExtractOoxmlText(const std::string& Path, DocumentText& Text) {
    auto Package = ZipPackage::OpenFile(Path);
    if (!Package)
        return IsCompoundFile(Path) ? com::FILTER_E_PASSWORD : com::FILTER_E_UNKNOWNFORMAT;
    return ExtractPackageText(*Package, Text);
}

} // namespace harvix::filters
