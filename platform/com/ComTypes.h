// Stands in for the COM declarations the document reader and the filter plugins share:
// result codes, GUIDs, IUnknown, IClassFactory, IPersistFile, IFilter and the chunk record.
// Header only, so that a filter plugin needs nothing of ours at link time.
#pragma once

#include <cstdint>

namespace harvix::platform {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using LCID = std::uint32_t;
using WCHAR = char16_t;

// Turns a result written as its unsigned 32-bit pattern into an HRESULT. Patterns with the top bit
// set, such as 0x80004005, come out negative, which is what Failed tests.
constexpr HRESULT MakeResult(std::uint32_t Value) {
    return static_cast<HRESULT>(Value);
}

// S_FALSE is a success too: CoInitializeEx returns it for a nested entry.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111);
inline constexpr HRESULT FILTER_E_END_OF_CHUNKS = MakeResult(0x80041700);
inline constexpr HRESULT FILTER_E_NO_MORE_TEXT = MakeResult(0x80041701);
inline constexpr HRESULT FILTER_E_NO_MORE_VALUES = MakeResult(0x80041702);
inline constexpr HRESULT FILTER_E_ACCESS = MakeResult(0x80041703);
inline constexpr HRESULT FILTER_E_NO_TEXT = MakeResult(0x80041705);
inline constexpr HRESULT FILTER_E_NO_VALUES = MakeResult(0x80041706);
inline constexpr HRESULT FILTER_S_LAST_TEXT = MakeResult(0x00041709);
inline constexpr HRESULT FILTER_E_PASSWORD = MakeResult(0x8004170B);
inline constexpr HRESULT FILTER_E_UNKNOWNFORMAT = MakeResult(0x8004170C);
// The document would expand far beyond its file: a filter's answer to a zip bomb.
inline constexpr HRESULT FILTER_E_TOO_BIG = MakeResult(0x80041730);

// Only the sign decides. S_OK, S_FALSE and FILTER_S_LAST_TEXT are non-negative and count as
// success, while each E_ and FILTER_E_ value here has the top bit set and counts as failure.
constexpr bool Succeeded(HRESULT Result) {
    return Result >= 0;
}
constexpr bool Failed(HRESULT Result) {
    return Result < 0;
}

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    // Equal only when all four fields match, with Data4 compared byte by byte rather than as raw
    // memory.
    friend constexpr bool operator==(const GUID& A, const GUID& B) {
        if (A.Data1 != B.Data1 || A.Data2 != B.Data2 || A.Data3 != B.Data3)
            return false;
        for (int I = 0; I < 8; ++I)
            if (A.Data4[I] != B.Data4[I])
                return false;
        return true;
    }
};
using IID = GUID;
using CLSID = GUID;

// These are the standard COM interface identifiers.
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersist = {
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IFilter = {
    0x89BCB740, 0x6119, 0x101A, {0xBC, 0xB7, 0x00, 0xDD, 0x01, 0x06, 0x55, 0xAF}};
// The IFilter identifier as it stands in registry key paths.
inline constexpr const char* IID_IFilter_Text = "{89BCB740-6119-101A-BCB7-00DD010655AF}";

// Lifetime goes through AddRef and Release. The protected non-virtual destructor means no caller
// can delete an object through one of these interface pointers.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& Iid, void** Object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// The host and the plugins call each other only through these virtual methods, so both sides must
// be built with the same methods in the same order.
class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* Outer, const IID& Iid, void** Object) = 0;
    virtual HRESULT LockServer(bool Lock) = 0;

protected:
    ~IClassFactory() = default;
};

class IPersistFile : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* ClassId) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(const WCHAR* FileName, DWORD Mode) = 0;
    virtual HRESULT Save(const WCHAR* FileName, bool Remember) = 0;
    virtual HRESULT SaveCompleted(const WCHAR* FileName) = 0;
    virtual HRESULT GetCurFile(WCHAR** FileName) = 0;

protected:
    ~IPersistFile() = default;
};

// CHUNK_TEXT and CHUNK_VALUE say whether a chunk's content is fetched with GetText or with
// GetValue.
enum CHUNKSTATE : std::uint32_t { CHUNK_TEXT = 0x1, CHUNK_VALUE = 0x2 };
// Tells how a chunk breaks from the one before it: no break, or the end of a word, sentence,
// paragraph or chapter.
enum CHUNK_BREAKTYPE : std::uint32_t {
    CHUNK_NO_BREAK = 0,
    CHUNK_EOW = 1,
    CHUNK_EOS = 2,
    CHUNK_EOP = 3,
    CHUNK_EOC = 4
};

// Only declared, never defined: Init takes it by pointer, so no layout is needed.
struct FULLPROPSPEC; // attributes are never asked for here

// The cwc fields count UTF-16 code units (WCHAR), not bytes.
struct STAT_CHUNK {
    ULONG idChunk;
    CHUNK_BREAKTYPE breakType;
    CHUNKSTATE flags;
    LCID locale;
    ULONG idChunkSource;
    ULONG cwcStartSource;
    ULONG cwcLenSource;
};

// Init comes first; GetChunk is then called until FILTER_E_END_OF_CHUNKS, and for each text chunk
// GetText is called until FILTER_E_NO_MORE_TEXT.
class IFilter : public IUnknown {
public:
    virtual HRESULT Init(ULONG GrfFlags, ULONG AttributeCount, const FULLPROPSPEC* Attributes,
                         ULONG* Flags) = 0;
    virtual HRESULT GetChunk(STAT_CHUNK* Stat) = 0;
    // Count is in WCHAR units: the buffer's capacity going in and the number of units written
    // coming out.
    virtual HRESULT GetText(ULONG* Count, WCHAR* Buffer) = 0;
    virtual HRESULT GetValue(void** Value) = 0;
    virtual HRESULT BindRegion(void* Region, const IID& Iid, void** Unknown) = 0;

protected:
    ~IFilter() = default;
};

// The two entry points every filter plugin exports with C linkage.
using DllGetClassObjectFn = HRESULT (*)(const CLSID* ClassId, const IID* Iid, void** Object);
using DllCanUnloadNowFn = HRESULT (*)();

} // namespace harvix::platform
