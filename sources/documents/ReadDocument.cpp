#include "ReadDocument.h"

#include "AsciiCase.h"
#include "ComApartment.h"
#include "ComTypes.h"
#include "FilterResolution.h"
#include "Module.h"
#include "PathUtf16.h"
#include "Registry.h"
#include "Utf16.h"
#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace harvix::sources {
namespace {

using namespace platform;

constexpr ULONG BufferUnits = 4096; // 8192 bytes

// Holds one interface reference and releases it when it goes.
template <class T> class TComRef {
public:
    TComRef() = default;
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    ~TComRef() { Reset(); }
    void** Out() { return reinterpret_cast<void**>(&FPointer); }
    T* operator->() const { return FPointer; }
    explicit operator bool() const { return FPointer != nullptr; }
    void Reset() {
        if (FPointer)
            FPointer->Release();
        FPointer = nullptr;
    }

private:
    T* FPointer = nullptr;
};

// Joins the UTF-16 pieces into UTF-8 and hands the text on at the end of each chunk. A
// surrogate pair split between two pieces or chunks is kept whole.
class TTextCollector {
public:
    explicit TTextCollector(const TDocumentChunkSink& Sink) : FSink(Sink) {}
    void Add(std::u16string_view Piece) {
        if (Piece.empty())
            return;
        if (FHeldHigh) {
            const char16_t Pair[2] = {FHeldHigh, Piece.front()};
            FHeldHigh = 0;
            const bool Joins = Pair[1] >= 0xDC00 && Pair[1] <= 0xDFFF;
            base::AppendUtf16AsUtf8(std::u16string_view(Pair, Joins ? 2 : 1), FPending);
            if (Joins)
                Piece.remove_prefix(1);
        }
        if (!Piece.empty() && Piece.back() >= 0xD800 && Piece.back() <= 0xDBFF) {
            FHeldHigh = Piece.back();
            Piece.remove_suffix(1);
        }
        base::AppendUtf16AsUtf8(Piece, FPending);
        // A filter with one huge chunk still reaches the caller in parts, cut at a line end.
        if (FPending.size() >= LongChunkBytes) {
            const std::size_t LineEnd = FPending.rfind('\n');
            if (LineEnd != std::string::npos)
                HandOn(LineEnd + 1);
            else if (FPending.size() >= 4 * LongChunkBytes)
                HandOn(FPending.size());
        }
    }
    // The end of a chunk: its text goes on.
    bool EndChunk() {
        HandOn(FPending.size());
        return !FStopped;
    }
    bool Finish() {
        if (FHeldHigh)
            base::AppendUtf8(base::ReplacementCharacter, FPending);
        FHeldHigh = 0;
        return EndChunk();
    }
    bool Stopped() const { return FStopped; }

private:
    static constexpr std::size_t LongChunkBytes = std::size_t{4} << 20;

    void HandOn(std::size_t Bytes) {
        if (Bytes == 0 || FStopped)
            return;
        if (!FSink(std::string_view(FPending).substr(0, Bytes)))
            FStopped = true;
        FPending.erase(0, Bytes);
    }

    const TDocumentChunkSink& FSink;
    std::string FPending;
    char16_t FHeldHigh = 0;
    bool FStopped = false;
};

// For a catch (...) at one of the reader's boundaries: Context, and what the failure said.
std::string CaughtFailure(const std::string& Context) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return Context + ": out of memory";
    } catch (const std::exception& Failure) {
        return Context + ": " + Failure.what();
    } catch (...) {
        return Context;
    }
}

std::string DescribeFilterResult(HRESULT Result) {
    switch (Result) {
    case FILTER_E_PASSWORD:
        return "the document is protected by a password";
    case FILTER_E_UNKNOWNFORMAT:
        return "the document is damaged or not of the type its name says";
    case FILTER_E_TOO_BIG:
        return "the document expands far beyond its file size";
    case E_OUTOFMEMORY:
        return "out of memory";
    default:
        break;
    }
    char Code[16];
    std::snprintf(Code, sizeof Code, "0x%08X", static_cast<unsigned>(Result));
    return std::string("the filter failed with ") + Code;
}

// Asks the plugin for its filter, opens the document and pulls its chunks: Ok when they were
// read to their end. References are released in the order persist file, filter, factory, also
// when this throws.
TDocumentRead PullText(DllGetClassObjectFn GetClassObject, const std::string& ClassIdText,
                       const std::string& FileName, const TDocumentChunkSink& Sink) {
    const TDocumentRead NoFilter{false, "the filter plugin does not provide its filter"};
    CLSID ClassId;
    if (!GuidFromString(ClassIdText, ClassId))
        return {false, "the registered filter class is not a class identifier"};
    TComRef<IClassFactory> Factory;
    GetClassObject(&ClassId, &IID_IClassFactory, Factory.Out());
    if (!Factory)
        return NoFilter;
    TComRef<IFilter> Filter;
    Factory->CreateInstance(nullptr, IID_IFilter, Filter.Out());
    if (!Filter)
        return NoFilter;
    TComRef<IPersistFile> PersistFile;
    Filter->QueryInterface(IID_IPersistFile, PersistFile.Out());
    if (!PersistFile)
        return NoFilter;

    // The name's bytes reach the filter unchanged, also when they are not UTF-8.
    const std::u16string WideName = base::PathToUtf16(FileName);
    PersistFile->Load(WideName.c_str(), 0);
    ULONG Flags = 0;
    const HRESULT InitResult = Filter->Init(0, 0, nullptr, &Flags);
    if (InitResult != S_OK)
        return {false, DescribeFilterResult(InitResult)};

    std::vector<WCHAR> Buffer(BufferUnits, 0);
    TTextCollector Collector(Sink);
    const TDocumentRead Stopped{false, "the reading was stopped"};
    int ErrorsInRow = 0;
    for (;;) {
        STAT_CHUNK Chunk{};
        const HRESULT ChunkResult = Filter->GetChunk(&Chunk);
        if (ChunkResult == FILTER_E_END_OF_CHUNKS)
            break;
        if (ChunkResult != S_OK) {
            if (++ErrorsInRow >= MaxFilterErrorsInRow)
                return {false, DescribeFilterResult(ChunkResult)};
            continue;
        }
        ErrorsInRow = 0;
        if (Chunk.flags != CHUNK_TEXT)
            continue;
        for (;;) {
            ULONG Count = BufferUnits;
            const HRESULT TextResult = Filter->GetText(&Count, Buffer.data());
            if (TextResult == FILTER_E_NO_MORE_TEXT)
                break;
            if (TextResult == S_OK || TextResult == FILTER_S_LAST_TEXT) {
                // A filter claiming more than the buffer holds gets the buffer, no more.
                Count = std::min(Count, BufferUnits);
                // Empty pieces make no progress: a filter that only gives those is stuck.
                if (Count == 0 && ++ErrorsInRow >= MaxFilterErrorsInRow)
                    return {false, "the filter gives no text"};
                if (Count > 0)
                    ErrorsInRow = 0;
                Collector.Add(std::u16string_view(Buffer.data(), Count));
                if (Collector.Stopped())
                    return Stopped;
            } else if (++ErrorsInRow >= MaxFilterErrorsInRow) {
                return {false, DescribeFilterResult(TextResult)};
            }
        }
        if (!Collector.EndChunk())
            return Stopped;
    }
    if (!Collector.Finish())
        return Stopped;
    return {true, {}};
}

std::string LowerFileName(const std::string& Path) {
    return base::AsciiLowered(std::string_view(Path).substr(Path.find_last_of('/') + 1));
}

// Unloads the plugin once every reference to it is released and it agrees (DllCanUnloadNow);
// some plugins must never be unloaded.
void UnloadIfAllowed(platform::HMODULE Module, const std::string& DllPath,
                     DllCanUnloadNowFn CanUnloadNow) {
    const std::string Name = LowerFileName(DllPath);
    if (Name == "acroif.dll" || Name == "acrordif.dll")
        return;
    if (CanUnloadNow) {
        if (CanUnloadNow() == S_OK)
            platform::FreeLibrary(Module);
        return;
    }
    if (Name == "pdffilt.dll")
        platform::FreeLibrary(Module);
}

TDocumentRead ReadWithFilter(const TFilterLocation& Location, const std::string& FileName,
                             const TDocumentChunkSink& Sink) {
    const platform::HMODULE Module = platform::LoadLibrary(Location.DllPath);
    if (!Module)
        return {false, "the filter plugin " + Location.DllPath + " cannot be loaded"};
    const auto GetClassObject = reinterpret_cast<DllGetClassObjectFn>(
        platform::GetProcAddress(Module, "DllGetClassObject"));
    const auto CanUnloadNow =
        reinterpret_cast<DllCanUnloadNowFn>(platform::GetProcAddress(Module, "DllCanUnloadNow"));
    TDocumentRead Result{false, "the filter plugin exports no DllGetClassObject"};
    try {
        if (GetClassObject)
            Result = PullText(GetClassObject, Location.FilterClassId, FileName, Sink);
    } catch (...) {
        // The references are released; the module is still handled below.
        Result = {false, CaughtFailure("the reading failed")};
    }
    UnloadIfAllowed(Module, Location.DllPath, CanUnloadNow);
    return Result;
}

bool IsOtherThanRegularFile(const std::string& FileName) {
    struct stat Info {};
    return stat(FileName.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode);
}

} // namespace

TDocumentRead ReadDocumentChunks(const std::string& FileName, const TDocumentChunkSink& Sink) {
    // A FIFO or a device would hold a filter's open for ever or feed it without end. A name
    // that is not there at all is left to the filter, whose open fails.
    if (IsOtherThanRegularFile(FileName))
        return {false, "not a regular file"};

    TFilterLocation Location;
    try {
        platform::TRegistry Registry;
        Location = ResolveFilter(FileName, Registry);
    } catch (...) {
        // A value of the wrong type on the chain: no filter to be had.
        return {false, CaughtFailure("the registry entry of the document filter is damaged")};
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TDocumentRead Result{false, "no document filter is registered for this file type"};
    try {
        if (!Location.DllPath.empty())
            Result = ReadWithFilter(Location, FileName, Sink);
    } catch (...) {
        Result = {false, CaughtFailure("the reading failed")};
    }
    CoUninitialize();
    return Result;
}

TDocumentRead ReadDocument(const std::string& FileName, TStream& Stream) {
    std::string Text;
    TDocumentRead Result;
    try {
        // What the sink throws (the text outgrowing memory) fails the read with its cause.
        Result = ReadDocumentChunks(FileName, [&Text](std::string_view Piece) {
            Text.append(Piece);
            return true;
        });
    } catch (...) {
        Result = {false, CaughtFailure("the reading failed")};
    }
    if (Result.Ok) {
        try {
            Stream.Write(Text.data(), Text.size());
        } catch (...) {
            Result = {false, CaughtFailure("the text cannot be stored")};
        }
    }
    return Result;
}

bool ReadDocumentText(const std::string& FileName, std::string& Text) {
    TMemoryStream Stream;
    if (!ReadDocument(FileName, Stream).Ok)
        return false;
    Stream.Seek(0);
    Text.assign(Stream.Remaining());
    return true;
}

} // namespace harvix::sources
