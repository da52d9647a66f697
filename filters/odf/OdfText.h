// Text of an OpenDocument text, spreadsheet or presentation and of their templates, read from
// the zip package as a stream: the body with its tables (a row per line, cells apart by a tab),
// notes, comments, text boxes and slides with their speaker notes, the headers and footers of
// the page styles, and the address of every "mailto:" link.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"
#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

platform::HRESULT ExtractOdfText(const std::string& Path, DocumentText& Text);
// The same for a package already opened.
platform::HRESULT ExtractOdfPackageText(ZipPackage& Package, DocumentText& Text);

} // namespace harvix::filters
