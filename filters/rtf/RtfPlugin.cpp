// The RTF filter plugin.
#include "ClassFactory.h"
#include "RtfText.h"

namespace {
constexpr harvix::platform::CLSID RTFFilterClassId = {
    0x58FA3E38, 0xF4E9, 0x428E, {0xA6, 0xF1, 0x2D, 0xCD, 0x18, 0x95, 0x41, 0x14}};
}

HARVIX_FILTER_PLUGIN(RTFFilterClassId, harvix::filters::ExtractRtfText)
