// One filter object: opens a document by path (IPersistFile) and serves its text chunk by
// chunk (IFilter), in pieces no larger than the caller asks for. Init starts the extractor on
// a thread of the filter's own; it hands each chunk over as the reader asks for the next.
#pragma once

#include "ChunkHandOff.h"
#include "ComTypes.h"
#include "DocumentText.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace harvix::filters {

// Reads the document at Path (the file name's bytes) into Text. S_OK with whatever text could
// be read, or a failure code when nothing sensible can be delivered. Runs on the filter's own
// thread; chunks already handed over stay delivered when it fails later.
using Extractor = com::HRESULT (*)(const std::string& Path, DocumentText& Text);

// Text a document may expand to: an allowance, then so many UTF-16 units per byte of the
// file. Real documents stay far below; amplified ones (one long shared string in a million
// cells) end as too big instead of filling the reader's memory.
inline constexpr std::size_t TextAllowanceUnits = std::size_t{32} << 20;
inline constexpr std::size_t TextUnitsPerFileByte = 64;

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
    void StartExtractor();
    void StopExtractor();

    const com::CLSID ClassId;
    const Extractor Extract;
    std::atomic<com::ULONG> References{1};

    std::string Path;
    bool Loaded = false;
    bool Initialised = false;
    std::shared_ptr<ChunkHandOff> HandOff;
    std::thread Worker;
    std::u16string Chunk;
    com::ULONG ChunkId = 0;
    bool InChunk = false;
    std::size_t Position = 0;
};

} // namespace harvix::filters
