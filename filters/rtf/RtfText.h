// Text of an RTF document as a reader sees it: body, tables, headers, footers, footnotes, text
// boxes and field results, with the address of every HYPERLINK "mailto:" field. \'xx bytes are
// decoded in the code page of the document or of the current font, \uN characters replace
// their fallback. Pictures, object data, font and style tables, hidden and deleted text and
// unknown \* destinations are passed over.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"

#include <string>
#include <string_view>

namespace harvix::filters {

platform::HRESULT ExtractRtfText(const std::string& Path, DocumentText& Text);
// The same for RTF held in memory.
platform::HRESULT ReadRtfText(std::string_view Rtf, DocumentText& Text);
// True when Head begins as every RTF file does.
bool StartsLikeRtf(std::string_view Head);

} // namespace harvix::filters
