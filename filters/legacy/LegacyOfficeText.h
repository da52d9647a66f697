// Text of a legacy Office document (.doc .xls .ppt .pps): Word 97 and later files from their
// piece table, Excel and older Word files through the catdoc converters run as child processes,
// PowerPoint files from their text records.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"

#include <string>

namespace harvix::filters {

platform::HRESULT ExtractLegacyOfficeText(const std::string& Path, DocumentText& Text);

} // namespace harvix::filters
