#include "TextFilter.h"

#include "FilterResults.h"
#include "PathUtf16.h"
#include "ServerCounts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace harvix::filters {

using namespace platform;

TextFilter::TextFilter(const CLSID& ClassId, Extractor Extract)
    : ClassId(ClassId), Extract(Extract) {
    ObjectCreated();
}

TextFilter::~TextFilter() {
    // The extractor's thread runs plugin code: it ends before the plugin may be unloaded.
    StopExtractor();
    ObjectDestroyed();
}

HRESULT TextFilter::QueryInterface(const IID& Iid, void** Object) {
    if (Object == nullptr)
        return E_POINTER;
    if (Iid == IID_IUnknown || Iid == IID_IFilter) {
        *Object = static_cast<IFilter*>(this);
    } else if (Iid == IID_IPersistFile || Iid == IID_IPersist) {
        *Object = static_cast<IPersistFile*>(this);
    } else {
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TextFilter::AddRef() {
    return References.fetch_add(1) + 1;
}

ULONG TextFilter::Release() {
    const ULONG Left = References.fetch_sub(1) - 1;
    if (Left == 0)
        delete this;
    return Left;
}

namespace {

// Chunks ready beyond the one being read: the extractor runs ahead by this much.
constexpr std::size_t ChunksAhead = 2;

std::size_t TextLimitFor(const std::string& Path) {
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0 || Info.st_size < 0)
        return TextAllowanceUnits;
    const auto Size = static_cast<std::uint64_t>(Info.st_size);
    if (Size > (DocumentText::Unlimited - TextAllowanceUnits) / TextUnitsPerFileByte)
        return DocumentText::Unlimited;
    return TextAllowanceUnits + static_cast<std::size_t>(Size) * TextUnitsPerFileByte;
}

HRESULT RunExtractor(Extractor Extract, const std::string& Path, ChunkHandOff& HandOff) {
    // No exception may leave the plugin: the caller is not ours.
    try {
        DocumentText Text(TextLimitFor(Path), [&HandOff](std::u16string&& Chunk) {
            return HandOff.Put(std::move(Chunk));
        });
        HRESULT Result = Extract(Path, Text);
        if (Text.LimitExceeded())
            Result = FILTER_E_TOO_BIG;
        if (Succeeded(Result))
            Text.Finish();
        return Result;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

void TextFilter::StartExtractor() {
    HandOff = std::make_shared<ChunkHandOff>(ChunksAhead);
    Worker = std::thread([Extract = Extract, Path = Path, HandOff = HandOff] {
        HandOff->Finish(RunExtractor(Extract, Path, *HandOff));
    });
}

void TextFilter::StopExtractor() {
    if (HandOff)
        HandOff->Abandon();
    if (Worker.joinable())
        Worker.join();
    HandOff.reset();
    Initialised = false;
    InChunk = false;
    Chunk.clear();
    Chunk.shrink_to_fit();
    ChunkId = 0;
    Position = 0;
}

HRESULT TextFilter::Init(ULONG, ULONG, const FULLPROPSPEC*, ULONG* Flags) {
    if (Flags != nullptr)
        *Flags = 0;
    StopExtractor();
    if (!Loaded)
        return E_UNEXPECTED;
    try {
        StartExtractor();
    } catch (...) {
        HandOff.reset();
        return E_OUTOFMEMORY; // no thread to be had
    }
    // A document that fails before its first chunk fails Init, as the reader expects.
    HRESULT End = S_OK;
    if (!HandOff->WaitForFirst(End) && Failed(End)) {
        StopExtractor();
        return End;
    }
    Initialised = true;
    return S_OK;
}

HRESULT TextFilter::GetChunk(STAT_CHUNK* Stat) {
    if (Stat == nullptr)
        return E_POINTER;
    if (!Initialised)
        return E_UNEXPECTED;
    InChunk = false;
    Position = 0;
    HRESULT End = S_OK;
    if (!HandOff->Take(Chunk, End)) {
        Chunk.clear();
        // A failure after some chunks: the reader learns the document did not read whole.
        return Failed(End) ? End : FILTER_E_END_OF_CHUNKS;
    }
    const ULONG Id = ++ChunkId;
    *Stat = STAT_CHUNK{Id, CHUNK_EOP, CHUNK_TEXT, 0, Id, 0, 0};
    InChunk = true;
    return S_OK;
}

HRESULT TextFilter::GetText(ULONG* Count, WCHAR* Buffer) {
    if (Count == nullptr || Buffer == nullptr)
        return E_POINTER;
    if (!InChunk) {
        *Count = 0;
        return FILTER_E_NO_MORE_TEXT;
    }
    const std::size_t Remaining = Chunk.size() - Position;
    if (Remaining == 0) {
        *Count = 0;
        return FILTER_E_NO_MORE_TEXT;
    }
    if (*Count == 0)
        return E_INVALIDARG;
    std::size_t Take = std::min<std::size_t>(*Count, Remaining);
    // A surrogate pair cut in two would turn into two broken characters when each piece is
    // converted on its own.
    const char16_t Last = Chunk[Position + Take - 1];
    if (Take < Remaining && Take > 1 && Last >= 0xD800 && Last <= 0xDBFF)
        --Take;
    std::memcpy(Buffer, Chunk.data() + Position, Take * sizeof(WCHAR));
    Position += Take;
    *Count = static_cast<ULONG>(Take);
    return Position == Chunk.size() ? FILTER_S_LAST_TEXT : S_OK;
}

HRESULT TextFilter::GetValue(void** Value) {
    if (Value != nullptr)
        *Value = nullptr;
    return FILTER_E_NO_VALUES;
}

HRESULT TextFilter::BindRegion(void*, const IID&, void** Unknown) {
    if (Unknown != nullptr)
        *Unknown = nullptr;
    return E_NOTIMPL;
}

HRESULT TextFilter::GetClassID(CLSID* Out) {
    if (Out == nullptr)
        return E_POINTER;
    *Out = ClassId;
    return S_OK;
}

HRESULT TextFilter::IsDirty() {
    return S_FALSE;
}

HRESULT TextFilter::Load(const WCHAR* FileName, DWORD) {
    if (FileName == nullptr)
        return E_POINTER;
    StopExtractor();
    Path = base::PathFromUtf16(FileName);
    Loaded = true;
    return S_OK;
}

HRESULT TextFilter::Save(const WCHAR*, bool) {
    return E_NOTIMPL;
}
HRESULT TextFilter::SaveCompleted(const WCHAR*) {
    return E_NOTIMPL;
}

HRESULT TextFilter::GetCurFile(WCHAR** FileName) {
    // Handing out a string would need an allocator shared with the caller; nobody asks.
    if (FileName != nullptr)
        *FileName = nullptr;
    return E_NOTIMPL;
}

} // namespace harvix::filters
