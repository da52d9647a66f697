// The mail plugin's reading: attachments go to the readers the other plugins are built from,
// linked in here rather than looked up through the registry.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"
#include "TextFilter.h"

#include <string>
#include <string_view>

namespace harvix::filters {

platform::HRESULT ExtractMailFileText(const std::string& Path, DocumentText& Text);
// The reader of an attached document with this extension (".pdf"), or null.
Extractor AttachmentReaderFor(std::string_view Extension);

} // namespace harvix::filters
