// Text of an EPUB book: every XHTML content document of the spine in reading order, entities
// decoded, with the address of every "mailto:" link. The zip package is read as a stream.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"
#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

platform::HRESULT ExtractEpubText(const std::string& Path, DocumentText& Text);
platform::HRESULT ExtractEpubPackageText(ZipPackage& Package, DocumentText& Text);

} // namespace harvix::filters
