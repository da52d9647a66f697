// The class factory of a plugin and the work behind its two exported entry points.
#pragma once

#include "ComTypes.h"
#include "TextFilter.h"

#include <atomic>

namespace harvix::filters {

class ClassFactory final : public platform::IClassFactory {
public:
    ClassFactory(const platform::CLSID& ClassId, Extractor Extract);
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    platform::HRESULT QueryInterface(const platform::IID& Iid, void** Object) override;
    platform::ULONG AddRef() override;
    platform::ULONG Release() override;
    platform::HRESULT CreateInstance(platform::IUnknown* Outer, const platform::IID& Iid,
                                     void** Object) override;
    platform::HRESULT LockServer(bool Lock) override;

private:
    ~ClassFactory();

    const platform::CLSID ClassId;
    const Extractor Extract;
    std::atomic<platform::ULONG> References{1};
};

// DllGetClassObject of a plugin that serves the filter class Served.
platform::HRESULT GetClassObject(const platform::CLSID& Served, Extractor Extract,
                                 const platform::CLSID* Asked, const platform::IID* Iid,
                                 void** Object);
// DllCanUnloadNow: S_OK when nothing of the plugin is in use, else S_FALSE.
platform::HRESULT CanUnloadNow();

} // namespace harvix::filters

// Entry points a plugin exports; everything else stays hidden.
#define HARVIX_FILTER_EXPORT extern "C" __attribute__((visibility("default")))

// The two entry points of a plugin that serves the filter class ClassId with Extract.
#define HARVIX_FILTER_PLUGIN(ClassId, Extract)                                                     \
    HARVIX_FILTER_EXPORT harvix::platform::HRESULT DllGetClassObject(                              \
        const harvix::platform::CLSID* Asked, const harvix::platform::IID* Iid, void** Object) {   \
        return harvix::filters::GetClassObject(ClassId, Extract, Asked, Iid, Object);              \
    }                                                                                              \
    HARVIX_FILTER_EXPORT harvix::platform::HRESULT DllCanUnloadNow() {                             \
        return harvix::filters::CanUnloadNow();                                                    \
    }
