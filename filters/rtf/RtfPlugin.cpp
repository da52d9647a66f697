// The RTF filter plugin.
#include "ClassFactory.h"
#include "RtfText.h"

namespace {
constexpr harvix::platform::CLSID RTFFilterClassId = {
    0x58FA3E38, 0xF4E9, 0x428E, {0xA6, 0xF1, 0x2D, 0xCD, 0x18, 0x95, 0x41, 0x14}};
}

HARVIX_FILTER_EXPORT harvix::platform::HRESULT
DllGetClassObject(const harvix::platform::CLSID* ClassId, const harvix::platform::IID* Iid,
                  void** Object) {
    return harvix::filters::GetClassObject(RTFFilterClassId, harvix::filters::ExtractRtfText,
                                           ClassId, Iid, Object);
}

HARVIX_FILTER_EXPORT harvix::platform::HRESULT DllCanUnloadNow() {
    return harvix::filters::CanUnloadNow();
}
