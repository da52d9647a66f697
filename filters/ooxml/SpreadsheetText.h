// Text of a SpreadsheetML workbook: every sheet in workbook order, a row per line, the text
// cells of a row (shared, inline and formula strings) separated by a tab, then the addresses of
// the sheet's "mailto:" links. Numbers, dates kept as numbers and booleans are left out.
#pragma once

#include "DocumentText.h"
#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

void ReadSpreadsheetText(ZipPackage& Package, const std::string& MainPart, DocumentText& Text);

} // namespace harvix::filters
