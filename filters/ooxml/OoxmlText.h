// Text of an Office Open XML document (.docx .xlsx .pptx .ppsx), read from the zip package.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"
#include "ZipPackage.h"

#include <cstddef>
#include <string>

namespace harvix::filters {

com::HRESULT ExtractOoxmlText(const std::string& Path, DocumentText& Text);
// The same for a package already opened (from memory, for instance).
com::HRESULT ExtractPackageText(ZipPackage& Package, DocumentText& Text);

} // namespace harvix::filters
