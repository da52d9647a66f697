// One filter object: opens a document by path (IPersistFile), extracts its text once in Init
// and serves it chunk by chunk (IFilter), in pieces no larger than the caller asks for.
#pragma once

#include "ComTypes.h"
#include "DocumentText.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace harvix::filters {

// Reads the document at Path (UTF-8) into Text. S_OK with whatever text could be read, or a
// failure code when nothing sensible can be delivered.
using Extractor = com::HRESULT (*)(const std::string& Path, DocumentText& Text);

class TextFilter final : public com::IFilter, public com::IPersistFile {
public:
    TextFilter(const com::CLSID& ClassId, Extractor Extract);
    TextFilter(const TextFilter&) = delete;
    TextFilter& operator=(const TextFilter&) = delete;

    com::HRESULT QueryInterface(const com::IID& Iid, void** Object) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    com::HRESULT Init(com::ULONG GrfFlags, com::ULONG AttributeCount,
                      const com::FULLPROPSPEC* Attributes, com::ULONG* Flags) override;
    com::HRESULT GetChunk(com::STAT_CHUNK* Stat) override;
    com::HRESULT GetText(com::ULONG* Count, com::WCHAR* Buffer) override;
    com::HRESULT GetValue(void** Value) override;
    com::HRESULT BindRegion(void* Region, const com::IID& Iid, void** Unknown) override;

    com::HRESULT GetClassID(com::CLSID* ClassId) override;
    com::HRESULT IsDirty() override;
    com::HRESULT Load(const com::WCHAR* FileName, com::DWORD Mode) override;
    com::HRESULT Save(const com::WCHAR* FileName, bool Remember) override;
    com::HRESULT SaveCompleted(const com::WCHAR* FileName) override;
    com::HRESULT GetCurFile(com::WCHAR** FileName) override;

private:
    ~TextFilter();

    const com::CLSID ClassId;
    const Extractor Extract;
    std::atomic<com::ULONG> References{1};

    std::string Path;
    bool Loaded = false;
    bool Initialised = false;
    std::vector<std::u16string> Chunks;
    std::size_t NextChunk = 0;
    bool InChunk = false;
    std::size_t Position = 0;
};

} // namespace harvix::filters
