// The OpenDocument filter plugin.
#include "ClassFactory.h"
#include "OdfText.h"

namespace {
constexpr harvix::platform::CLSID OpenDocumentFilterClassId = {
    0xC556D032, 0x24FE, 0x40C1, {0xAE, 0xFD, 0x4C, 0x09, 0x81, 0x0F, 0x2D, 0x33}};
}

HARVIX_FILTER_PLUGIN(OpenDocumentFilterClassId, harvix::filters::ExtractOdfText)
