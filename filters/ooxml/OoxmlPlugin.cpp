// The Office Open XML filter plugin.
#include "ClassFactory.h"
#include "OoxmlText.h"

namespace {
constexpr harvix::platform::CLSID OoxmlFilterClassId = {
    0x8BD3DE3B, 0x319A, 0x42EE, {0x89, 0x63, 0x20, 0x94, 0xBE, 0x5D, 0xDD, 0xC5}};
}

HARVIX_FILTER_PLUGIN(OoxmlFilterClassId, harvix::filters::ExtractOoxmlText)
