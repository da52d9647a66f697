// Text of an Office Open XML document (.docx .xlsx .pptx .ppsx), read from the zip package.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"
#include "ZipPackage.h"

#include <cstddef>
#include <string>

namespace harvix::filters {

platform::HRESULT ExtractOoxmlText(const std::string& Path, DocumentText& Text);
// The same for a package already opened (from memory, for instance).
platform::HRESULT ExtractPackageText(ZipPackage& Package, DocumentText& Text);

} // namespace harvix::filters
