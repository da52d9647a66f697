// The PDF filter plugin.
#include "ClassFactory.h"
#include "PdfText.h"

namespace {
constexpr harvix::platform::CLSID PdfFilterClassId = {
    0x2CF5F78D, 0xE706, 0x4A08, {0x80, 0xED, 0xE6, 0x3A, 0x10, 0x46, 0x08, 0x5C}};
}

HARVIX_FILTER_PLUGIN(PdfFilterClassId, harvix::filters::ExtractPdfText)
