// The mail filter plugin.
#include "ClassFactory.h"
#include "MailReaders.h"

namespace {
constexpr harvix::platform::CLSID MailFilterClassId = {
    0xC49A265B, 0xFEAD, 0x4111, {0x92, 0xD6, 0xC6, 0x61, 0x04, 0xBA, 0xA7, 0x4A}};
}

HARVIX_FILTER_EXPORT harvix::platform::HRESULT
DllGetClassObject(const harvix::platform::CLSID* ClassId, const harvix::platform::IID* Iid,
                  void** Object) {
    return harvix::filters::GetClassObject(MailFilterClassId, harvix::filters::ExtractMailFileText,
                                           ClassId, Iid, Object);
}

HARVIX_FILTER_EXPORT harvix::platform::HRESULT DllCanUnloadNow() {
    return harvix::filters::CanUnloadNow();
}
