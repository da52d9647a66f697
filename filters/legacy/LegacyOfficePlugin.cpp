// The legacy Office filter plugin.
#include "ClassFactory.h"
#include "LegacyOfficeText.h"

namespace {
constexpr harvix::platform::CLSID LegacyOfficeFilterClassId = {
    0x48B37270, 0xDA59, 0x4097, {0xAD, 0x40, 0xD8, 0x5A, 0x97, 0xD5, 0x60, 0x70}};
}

HARVIX_FILTER_PLUGIN(LegacyOfficeFilterClassId, harvix::filters::ExtractLegacyOfficeText)
