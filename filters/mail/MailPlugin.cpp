// The mail filter plugin.
#include "ClassFactory.h"
#include "MailReaders.h"

namespace {
constexpr harvix::com::CLSID MailFilterClassId = {
    0xC49A265B, 0xFEAD, 0x4111, {0x92, 0xD6, 0xC6, 0x61, 0x04, 0xBA, 0xA7, 0x4A}};
}

HARVIX_FILTER_EXPORT harvix::com::HRESULT
DllGetClassObject(const harvix::com::CLSID* ClassId, const harvix::com::IID* Iid, void** Object) {
    return harvix::filters::GetClassObject(MailFilterClassId, harvix::filters::ExtractMailFileText,
                                           ClassId, Iid, Object);
}

HARVIX_FILTER_EXPORT harvix::com::HRESULT DllCanUnloadNow() {
    return harvix::filters::CanUnloadNow();
}
