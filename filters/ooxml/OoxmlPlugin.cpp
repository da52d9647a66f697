// The Office Open XML filter plugin.
#include "ClassFactory.h"
#include "OoxmlText.h"

namespace {
constexpr harvix::platform::CLSID OoxmlFilterClassId = {
    0x8BD3DE3B, 0x319A, 0x42EE, {0x89, 0x63, 0x20, 0x94, 0xBE, 0x5D, 0xDD, 0xC5}};
}

HARVIX_FILTER_EXPORT harvix::platform::HRESULT
DllGetClassObject(const harvix::platform::CLSID* ClassId, const harvix::platform::IID* Iid,
                  void** Object) {
    return harvix::filters::GetClassObject(OoxmlFilterClassId, harvix::filters::ExtractOoxmlText,
                                           ClassId, Iid, Object);
}

HARVIX_FILTER_EXPORT harvix::platform::HRESULT DllCanUnloadNow() {
    return harvix::filters::CanUnloadNow();
}
