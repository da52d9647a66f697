/*
 * Implements the COM-style class factory that makes TextFilter objects, and the work behind
 * DllGetClassObject and DllCanUnloadNow. Every live factory is counted through ObjectCreated and
 * ObjectDestroyed, and LockServer adds to the same server counts. CanUnloadNow therefore reports
 * busy while any factory or lock remains.
 */
#include "ClassFactory.h"

#include "ServerCounts.h"

#include <new>

namespace harvix::filters {

using namespace platform;

ClassFactory::ClassFactory(const CLSID& ClassId, Extractor Extract)
    : ClassId(ClassId), Extract(Extract) {
    ObjectCreated();
}

ClassFactory::~ClassFactory() {
    ObjectDestroyed();
}

HRESULT ClassFactory::QueryInterface(const IID& Iid, void** Object) {
    if (Object == nullptr)
        return E_POINTER;
    if (!(Iid == IID_IUnknown || Iid == IID_IClassFactory)) {
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    *Object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG ClassFactory::AddRef() {
    // fetch_add returns the old count, so adding one gives the new count.
    return References.fetch_add(1) + 1;
}

ULONG ClassFactory::Release() {
    // Left is a local copy, so the return after delete touches no member.
    const ULONG Left = References.fetch_sub(1) - 1;
    if (Left == 0)
        delete this;
    return Left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* Outer, const IID& Iid, void** Object) {
    if (Object == nullptr)
        return E_POINTER;
    *Object = nullptr;
    // Aggregation is refused before anything is allocated.
    if (Outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    auto* Filter = new (std::nothrow) TextFilter(ClassId, Extract);
    if (Filter == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT Result = Filter->QueryInterface(Iid, Object);
    Filter->Release();
    return Result;
}

HRESULT ClassFactory::LockServer(bool Lock) {
    if (Lock)
        ServerLocked();
    else
        ServerUnlocked();
    return S_OK;
}

HRESULT GetClassObject(const CLSID& Served, Extractor Extract, const CLSID* Asked, const IID* Iid,
                       void** Object) {
    if (Object == nullptr)
        return E_POINTER;
    *Object = nullptr;
    if (Asked == nullptr || Iid == nullptr)
        return E_INVALIDARG;
    if (!(*Asked == Served))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* Factory = new (std::nothrow) ClassFactory(Served, Extract);
    if (Factory == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT Result = Factory->QueryInterface(*Iid, Object);
    // The factory starts with one reference and QueryInterface adds the caller's. This Release
    // leaves the caller's reference as the only one, or deletes the factory when the query failed.
    Factory->Release();
    return Result;
}

HRESULT CanUnloadNow() {
    return ServerIsIdle() ? S_OK : S_FALSE;
}

} // namespace harvix::filters
