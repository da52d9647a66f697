// The EPUB filter plugin.
#include "ClassFactory.h"
#include "EpubText.h"

namespace {
constexpr harvix::platform::CLSID EPUBFilterClassId = {
    0xD2852018, 0x4D7D, 0x4C36, {0x9E, 0x19, 0x25, 0x80, 0xFE, 0x06, 0x40, 0x10}};
}

HARVIX_FILTER_PLUGIN(EPUBFilterClassId, harvix::filters::ExtractEpubText)
