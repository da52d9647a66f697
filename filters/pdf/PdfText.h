// Text of a PDF document: every page in reading order, one chunk per page.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"

#include <string>

namespace harvix::filters {

platform::HRESULT ExtractPdfText(const std::string& Path, DocumentText& Text);

} // namespace harvix::filters
