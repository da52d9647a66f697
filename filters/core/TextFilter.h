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
using Extractor = platform::HRESULT (*)(const std::string& Path, DocumentText& Text);

// Text a document may expand to: an allowance, then so many UTF-16 units per byte of the
// file. Real documents stay far below; amplified ones (one long shared string in a million
// cells) end as too big instead of filling the reader's memory.
inline constexpr std::size_t TextAllowanceUnits = std::size_t{32} << 20;
inline constexpr std::size_t TextUnitsPerFileByte = 64;

class TextFilter final : public platform::IFilter, public platform::IPersistFile {
public:
    TextFilter(const platform::CLSID& ClassId, Extractor Extract);
    TextFilter(const TextFilter&) = delete;
    TextFilter& operator=(const TextFilter&) = delete;

    platform::HRESULT QueryInterface(const platform::IID& Iid, void** Object) override;
    platform::ULONG AddRef() override;
    platform::ULONG Release() override;

    platform::HRESULT Init(platform::ULONG GrfFlags, platform::ULONG AttributeCount,
                           const platform::FULLPROPSPEC* Attributes,
                           platform::ULONG* Flags) override;
    platform::HRESULT GetChunk(platform::STAT_CHUNK* Stat) override;
    platform::HRESULT GetText(platform::ULONG* Count, platform::WCHAR* Buffer) override;
    platform::HRESULT GetValue(void** Value) override;
    platform::HRESULT BindRegion(void* Region, const platform::IID& Iid, void** Unknown) override;

    platform::HRESULT GetClassID(platform::CLSID* ClassId) override;
    platform::HRESULT IsDirty() override;
    platform::HRESULT Load(const platform::WCHAR* FileName, platform::DWORD Mode) override;
    platform::HRESULT Save(const platform::WCHAR* FileName, bool Remember) override;
    platform::HRESULT SaveCompleted(const platform::WCHAR* FileName) override;
    platform::HRESULT GetCurFile(platform::WCHAR** FileName) override;

private:
    ~TextFilter();
    void StartExtractor();
    void StopExtractor();

    const platform::CLSID ClassId;
    const Extractor Extract;
    std::atomic<platform::ULONG> References{1};

    std::string Path;
    bool Loaded = false;
    bool Initialised = false;
    std::shared_ptr<ChunkHandOff> HandOff;
    std::thread Worker;
    std::u16string Chunk;
    platform::ULONG ChunkId = 0;
    bool InChunk = false;
    std::size_t Position = 0;
};

} // namespace harvix::filters
