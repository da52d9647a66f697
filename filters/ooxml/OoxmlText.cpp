/*
 * Extracts the text of an Office Open XML package. It finds the main part, hands the package to
 * the Word, spreadsheet or presentation reader for that part's kind, and then turns what happened
 * into a result code. A file that does not open as a zip but carries an OLE2 signature is reported
 * as needing a password.
 */
#include "OoxmlText.h"

#include "CompoundFile.h"
#include "FilterResults.h"
#include "PackageParts.h"
#include "PresentationText.h"
#include "SpreadsheetText.h"
#include "WordText.h"

namespace harvix::filters {

platform::HRESULT ExtractPackageText(ZipPackage& Package, DocumentText& Text) {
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
    // A spent budget is reported first, even when a main part was found and some text was read.
    if (Package.BudgetSpent())
        return FILTER_E_TOO_BIG;
    if (Main.Kind == OfficeKind::Unknown)
        return Package.FoundEncryptedPart() ? platform::FILTER_E_PASSWORD
                                            : platform::FILTER_E_UNKNOWNFORMAT;
    // Text read from the document outweighs an encrypted part found elsewhere; only an empty
    // result with such a part is a password error.
    if (Text.Empty() && Package.FoundEncryptedPart())
        return platform::FILTER_E_PASSWORD;
    return platform::S_OK;
}

platform::HRESULT ExtractOoxmlText(const std::string& Path, DocumentText& Text) {
    auto Package = ZipPackage::OpenFile(Path);
    if (!Package)
        return HasOle2Signature(Path) ? platform::FILTER_E_PASSWORD
                                      : platform::FILTER_E_UNKNOWNFORMAT;
    return ExtractPackageText(*Package, Text);
}

} // namespace harvix::filters
