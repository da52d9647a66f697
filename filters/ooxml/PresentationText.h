// Text of a PresentationML presentation: each slide in show order with its notes, a paragraph
// per line, and the addresses of "mailto:" links.
#pragma once

#include "DocumentText.h"
#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

void ReadPresentationText(ZipPackage& Package, const std::string& MainPart, DocumentText& Text);

} // namespace harvix::filters
