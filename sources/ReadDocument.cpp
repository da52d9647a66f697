/*
 * Reads a document's text through a registered filter. The filter's library is looked up in the
 * registry and loaded, and a class factory creates the filter. The file is loaded through
 * IPersistFile, and text chunks are pulled and joined as UTF-8. All references are released before
 * the library may be unloaded. The text reaches the stream in one write, only after the whole read
 * has succeeded, and every failure, thrown or returned, ends as false.
 */
#include "ReadDocument.h"

#include "AsciiCase.h"
#include "ComApartment.h"
#include "ComTypes.h"
#include "FilterResolution.h"
#include "Module.h"
#include "Registry.h"
#include "Utf16.h"
#include "Utf8.h"

#include <algorithm>
#include <vector>

namespace harvix {
namespace {

using namespace com;

// Each GetText call asks for at most this many UTF-16 units.
constexpr ULONG BufferUnits = 4096; // 8192 bytes

// Holds one interface reference and releases it when it goes.
template <class T> class TComRef {
public:
    TComRef() = default;
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    ~TComRef() { Reset(); }
    // Fills the slot through an out-parameter call. It does not release what the holder already
    // has, so each holder is filled once, while empty.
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

// Joins the UTF-16 pieces into UTF-8. A surrogate pair split between two pieces is kept whole.
class TTextCollector {
public:
    explicit TTextCollector(std::string& Text) : FText(Text) {}
    void Add(std::u16string_view Piece) {
        if (Piece.empty())
            return;
        // A high surrogate held back from the previous piece joins this piece's first unit when
        // that unit is a low surrogate; otherwise it is converted alone. For example, 0xD83D at
        // the end of one piece and 0xDE00 at the start of the next give one four-byte character.
        if (FHeldHigh) {
            const char16_t Pair[2] = {FHeldHigh, Piece.front()};
            FHeldHigh = 0;
            const bool Joins = Pair[1] >= 0xDC00 && Pair[1] <= 0xDFFF;
            base::AppendUtf16AsUtf8(std::u16string_view(Pair, Joins ? 2 : 1), FText);
            if (Joins)
                Piece.remove_prefix(1);
        }
        // A piece ending in a high surrogate keeps that unit back for the next piece. A piece made
        // of that unit alone appends nothing now.
        if (!Piece.empty() && Piece.back() >= 0xD800 && Piece.back() <= 0xDBFF) {
            FHeldHigh = Piece.back();
            Piece.remove_suffix(1);
        }
        base::AppendUtf16AsUtf8(Piece, FText);
    }
    void Finish() {
        // A high surrogate still held at the end has no partner and becomes the replacement
        // character.
        if (FHeldHigh)
            base::AppendUtf8(base::ReplacementCharacter, FText);
        FHeldHigh = 0;
    }

private:
    std::string& FText;
    char16_t FHeldHigh = 0;
};

// Steps 5 to 7: true when the chunks were read to their end. References are released in the
// order persist file, filter, factory, also when this throws.
bool PullText(DllGetClassObjectFn GetClassObject, const std::string& ClassIdText,
              const std::string& FileName, std::string& Text) {
    CLSID ClassId;
    // A class id that does not parse fails before the library is asked for anything.
    if (!GuidFromString(ClassIdText, ClassId))
        return false;
    TComRef<IClassFactory> Factory;
    // Success is judged by whether a pointer came back, not by the returned code. The same holds
    // for CreateInstance and QueryInterface below.
    GetClassObject(&ClassId, &IID_IClassFactory, Factory.Out());
    if (!Factory)
        return false;
    TComRef<IFilter> Filter;
    Factory->CreateInstance(nullptr, IID_IFilter, Filter.Out());
    if (!Filter)
        return false;
    TComRef<IPersistFile> PersistFile;
    Filter->QueryInterface(IID_IPersistFile, PersistFile.Out());
    if (!PersistFile)
        return false;

    const std::u16string WideName = base::Utf8ToUtf16(FileName);
    // Load's result is not checked; only Init's result decides whether reading goes on.
    PersistFile->Load(WideName.c_str(), 0);
    ULONG Flags = 0;
    if (Filter->Init(0, 0, nullptr, &Flags) != S_OK)
        return false;

    std::vector<WCHAR> Buffer(BufferUnits, 0);
    TTextCollector Collector(Text);
    // Counts failures in a row across GetChunk and GetText. Any progress resets it, so a filter
    // that fails now and then still finishes, while one that keeps failing ends the read after
    // MaxFilterErrorsInRow.
    int ErrorsInRow = 0;
    for (;;) {
        STAT_CHUNK Chunk{};
        const HRESULT ChunkResult = Filter->GetChunk(&Chunk);
        if (ChunkResult == FILTER_E_END_OF_CHUNKS)
            break;
        if (ChunkResult != S_OK) {
            if (++ErrorsInRow >= MaxFilterErrorsInRow)
                return false;
            continue;
        }
        ErrorsInRow = 0;
        // Only chunks flagged as text alone are read; value chunks are skipped.
        if (Chunk.flags != CHUNK_TEXT)
            continue;
        for (;;) {
            ULONG Count = BufferUnits;
            const HRESULT TextResult = Filter->GetText(&Count, Buffer.data());
            // This chunk is finished, so the outer loop asks for the next one.
            if (TextResult == FILTER_E_NO_MORE_TEXT)
                break;
            // FILTER_S_LAST_TEXT still carries text and is taken like S_OK. The loop keeps asking
            // until FILTER_E_NO_MORE_TEXT comes or the failures run out.
            if (TextResult == S_OK || TextResult == FILTER_S_LAST_TEXT) {
                // A filter claiming more than the buffer holds gets the buffer, no more.
                Count = std::min(Count, BufferUnits);
                // Empty pieces make no progress: a filter that only gives those is stuck.
                if (Count == 0 && ++ErrorsInRow >= MaxFilterErrorsInRow)
                    return false;
                if (Count > 0)
                    ErrorsInRow = 0;
                Collector.Add(std::u16string_view(Buffer.data(), Count));
            } else if (++ErrorsInRow >= MaxFilterErrorsInRow) {
                return false;
            }
        }
    }
    // Only a read that reached the last chunk gets here. Failures return earlier and may leave
    // Text partly filled, which ReadDocument then discards.
    Collector.Finish();
    return true;
}

std::string LowerFileName(const std::string& Path) {
    // Takes everything after the last '/', or the whole path when there is none (npos + 1 wraps to
    // 0), lowered for comparison.
    return base::AsciiLowered(std::string_view(Path).substr(Path.find_last_of('/') + 1));
}

// Step 8, once every reference is released.
void UnloadIfAllowed(platform::HMODULE Module, const std::string& DllPath,
                     DllCanUnloadNowFn CanUnloadNow) {
    const std::string Name = LowerFileName(DllPath);
    // These two libraries are never freed.
    if (Name == "acroif.dll" || Name == "acrordif.dll")
        return;
    // A library that exports DllCanUnloadNow decides for itself. Without it, only pdffilt.dll is
    // freed and any other stays loaded.
    if (CanUnloadNow) {
        if (CanUnloadNow() == S_OK)
            platform::FreeLibrary(Module);
        return;
    }
    if (Name == "pdffilt.dll")
        platform::FreeLibrary(Module);
}

bool ReadWithFilter(const TFilterLocation& Location, const std::string& FileName,
                    std::string& Text) {
    // The library is loaded for each read. Once loaded, it always reaches UnloadIfAllowed, whether
    // PullText returns or throws.
    const platform::HMODULE Module = platform::LoadLibrary(Location.DllPath);
    if (!Module)
        return false;
    const auto GetClassObject = reinterpret_cast<DllGetClassObjectFn>(
        platform::GetProcAddress(Module, "DllGetClassObject"));
    const auto CanUnloadNow =
        reinterpret_cast<DllCanUnloadNowFn>(platform::GetProcAddress(Module, "DllCanUnloadNow"));
    bool Result = false;
    try {
        if (GetClassObject)
            Result = PullText(GetClassObject, Location.FilterClassId, FileName, Text);
    } catch (...) {
        Result = false; // the references are released; the module is still handled below
    }
    // Runs after PullText has finished, so its references are already gone when the library may be
    // freed.
    UnloadIfAllowed(Module, Location.DllPath, CanUnloadNow);
    return Result;
}

} // namespace

bool ReadDocument(const std::string& FileName, TStream& Stream) {
    TFilterLocation Location;
    try {
        platform::TRegistry Registry;
        Location = ResolveFilter(FileName, Registry);
    } catch (...) {
        return false; // a value of the wrong type on the chain: no filter to be had
    }

    // The apartment spans the whole read, so every filter object is created and released inside
    // it. CoUninitialize follows whatever happens.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string Text;
    bool Result = false;
    try {
        // An empty DllPath means there is no filter to load: reading is skipped and the result
        // stays false.
        if (!Location.DllPath.empty())
            Result = ReadWithFilter(Location, FileName, Text);
    } catch (...) {
        Result = false;
    }
    CoUninitialize();

    // Text is written only after a full read, so a failed read leaves the stream untouched. A
    // Write that throws makes the result false.
    if (Result) {
        try {
            Stream.Write(Text.data(), Text.size());
        } catch (...) {
            Result = false;
        }
    }
    return Result;
}

bool ReadDocumentText(const std::string& FileName, std::string& Text) {
    TMemoryStream Stream;
    if (!ReadDocument(FileName, Stream))
        return false;
    // Rewinds to the start, so what remains is the whole text just written.
    Stream.Seek(0);
    Text.assign(Stream.Remaining());
    return true;
}

} // namespace harvix
