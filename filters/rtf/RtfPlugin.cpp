// The RTF filter plugin.
#include "ClassFactory.h"
#include "RtfText.h"

namespace {
constexpr harvix::com::CLSID RTFFilterClassId = {
    0x58FA3E38, 0xF4E9, 0x428E, {0xA6, 0xF1, 0x2D, 0xCD, 0x18, 0x95, 0x41, 0x14}};
}

HARVIX_FILTER_EXPORT harvix::com::HRESULT
DllGetClassObject(const harvix::com::CLSID* ClassId, const harvix::com::IID* Iid, void** Object) {
    return harvix::filters::GetClassObject(RTFFilterClassId, harvix::filters::ExtractRtfText,
                                           ClassId, Iid, Object);
}

HARVIX_FILTER_EXPORT harvix::com::HRESULT DllCanUnloadNow() {
    return harvix::filters::CanUnloadNow();
}
