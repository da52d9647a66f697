// The mail filter plugin.
#include "ClassFactory.h"
#include "MailReaders.h"

namespace {
constexpr harvix::platform::CLSID MailFilterClassId = {
    0xC49A265B, 0xFEAD, 0x4111, {0x92, 0xD6, 0xC6, 0x61, 0x04, 0xBA, 0xA7, 0x4A}};
}

HARVIX_FILTER_PLUGIN(MailFilterClassId, harvix::filters::ExtractMailFileText)
