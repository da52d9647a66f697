#include "TextFilter.h"

#include "FilterResults.h"
#include "ServerCounts.h"
#include "Utf16.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace harvix::filters {

using namespace com;

TextFilter::TextFilter(const CLSID& ClassId, Extractor Extract)
    : ClassId(ClassId), Extract(Extract) {
    ObjectCreated();
}

TextFilter::~TextFilter() {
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

HRESULT TextFilter::Init(ULONG, ULONG, const FULLPROPSPEC*, ULONG* Flags) {
    if (Flags != nullptr)
        *Flags = 0;
    Initialised = false;
    Chunks.clear();
    NextChunk = 0;
    InChunk = false;
    Position = 0;
    if (!Loaded)
        return E_UNEXPECTED;

    // No exception may leave the plugin: the caller is not ours.
    try {
        DocumentText Text;
        const HRESULT Result = Extract(Path, Text);
        if (Text.TooBig())
            return FILTER_E_TOO_BIG;
        if (Failed(Result))
            return Result;
        Chunks = Text.TakeChunks();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    Initialised = true;
    return S_OK;
}

HRESULT TextFilter::GetChunk(STAT_CHUNK* Stat) {
    if (Stat == nullptr)
        return E_POINTER;
    if (!Initialised)
        return E_UNEXPECTED;
    if (NextChunk >= Chunks.size()) {
        InChunk = false;
        return FILTER_E_END_OF_CHUNKS;
    }
    const ULONG Id = static_cast<ULONG>(NextChunk + 1);
    *Stat = STAT_CHUNK{Id, CHUNK_EOP, CHUNK_TEXT, 0, Id, 0, 0};
    ++NextChunk;
    InChunk = true;
    Position = 0;
    return S_OK;
}

HRESULT TextFilter::GetText(ULONG* Count, WCHAR* Buffer) {
    if (Count == nullptr || Buffer == nullptr)
        return E_POINTER;
    if (!InChunk) {
        *Count = 0;
        return FILTER_E_NO_MORE_TEXT;
    }
    const std::u16string& Chunk = Chunks[NextChunk - 1];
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
    std::u16string_view Name(FileName);
    Path = base::Utf16ToUtf8(Name);
    Loaded = true;
    Initialised = false;
    Chunks.clear();
    InChunk = false;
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
