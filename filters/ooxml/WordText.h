// Text of a WordprocessingML document: body with tables and text boxes, then footnotes,
// endnotes, comments, headers and footers, and the addresses of "mailto:" links.
#pragma once

#include "DocumentText.h"
#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

void ReadWordText(ZipPackage& Package, const std::string& MainPart, DocumentText& Text);

} // namespace harvix::filters
