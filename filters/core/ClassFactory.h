// The class factory of a plugin and the work behind its two exported entry points.
#pragma once

#include "ComTypes.h"
#include "TextFilter.h"

#include <atomic>

namespace harvix::filters {

class ClassFactory final : public com::IClassFactory {
public:
    ClassFactory(const com::CLSID& ClassId, Extractor Extract);
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    com::HRESULT QueryInterface(const com::IID& Iid, void** Object) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;
    com::HRESULT CreateInstance(com::IUnknown* Outer, const com::IID& Iid, void** Object) override;
    com::HRESULT LockServer(bool Lock) override;

private:
    ~ClassFactory();

    const com::CLSID ClassId;
    const Extractor Extract;
    std::atomic<com::ULONG> References{1};
};

// DllGetClassObject of a plugin that serves the filter class Served.
com::HRESULT GetClassObject(const com::CLSID& Served, Extractor Extract, const com::CLSID* Asked,
                            const com::IID* Iid, void** Object);
// DllCanUnloadNow: S_OK when nothing of the plugin is in use, else S_FALSE.
com::HRESULT CanUnloadNow();

} // namespace harvix::filters

// Entry points a plugin exports; everything else stays hidden.
#define HARVIX_FILTER_EXPORT extern "C" __attribute__((visibility("default")))
