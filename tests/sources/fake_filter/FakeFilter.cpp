// A document filter plugin whose behaviour the test controls through the environment variable
// HARVIX_FAKE_FILTER, read when the class object is asked for. Entries, separated by ";":
//   getclass=fail | instance=fail | persist=fail   that step gives no object
//   init=<hex>                                      Init's result (default 0)
//   sleep=<ms>                                      Init takes that long (a slow filter)
//   unload=busy                                     DllCanUnloadNow answers S_FALSE
//   last=1                                          last piece of a chunk: FILTER_S_LAST_TEXT
//   chunks=<item>,<item>,...                        T:<piece>|<piece>  a text chunk
//                                                   V                  a value chunk
//                                                   E<n>               n GetChunk errors
//                                                   X:<text>           GetChunk throws
//                                                                      runtime_error(text)
// A piece is UTF-8 text with %XXXX for one raw UTF-16 unit; "!<n>" is n GetText errors,
// "#<n>" a piece of n units "x", "~<n>" a piece that claims n units (4096 "y" written).
// The test reads what happened through FakeFilterLog and FakeFilterLiveReferences.
#include "ComTypes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace harvix::platform;

namespace {

// Log is read and written only while LogGuard is held, so a line from Note and a copy taken by
// FakeFilterLog never overlap.
std::mutex LogGuard;
std::string Log;
// Sum of the reference counts of every filter and factory: each AddRef adds one and each Release
// takes one away, so it is zero once every reference handed out has been released.
std::atomic<int> LiveReferences{0};

void Note(const std::string& Line) {
    const std::lock_guard Lock(LogGuard);
    Log += Line;
    Log += '\n';
}

// Always returns at least one part, keeping empty ones: "" gives {""} and "a;;b" gives {"a", "",
// "b"}; when no separator is left, End is npos and substr takes the rest.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t End = Text.find(Separator, Start);
        Parts.push_back(Text.substr(Start, End - Start));
        if (End == std::string::npos)
            return Parts;
        Start = End + 1;
    }
}

// The first entry starting with "Key=" wins, so "sleep=10;sleep=20" gives "10"; a missing key
// gives "", which every caller reads as the default.
std::string Setting(const std::string& Script, const std::string& Key) {
    for (const auto& Entry : Split(Script, ';'))
        if (Entry.rfind(Key + "=", 0) == 0)
            return Entry.substr(Key.size() + 1);
    return {};
}

// ASCII bytes map one to one, "%" followed by four more characters becomes one unit parsed as hex
// ("a%00e9" gives 'a', 0x00E9), and lead bytes build the unit six bits at a time: E2 82 AC gives
// 2, then 0x82, then 0x20AC.
std::u16string Widen(const std::string& Piece) {
    std::u16string Out;
    for (std::size_t I = 0; I < Piece.size();) {
        const auto B = static_cast<unsigned char>(Piece[I]);
        // A "%" with fewer than four characters after it is copied as a plain '%'.
        if (B == '%' && I + 5 <= Piece.size()) {
            Out.push_back(static_cast<char16_t>(std::stoul(Piece.substr(I + 1, 4), nullptr, 16)));
            I += 5;
        } else if (B < 0x80) {
            Out.push_back(B);
            ++I;
        } else {
            // Two- and three-byte UTF-8 only: enough for the tests.
            const bool Three = (B & 0xF0) == 0xE0;
            char16_t C = Three ? (B & 0x0F) : (B & 0x1F);
            for (int K = 1; K <= (Three ? 2 : 1); ++K)
                C = static_cast<char16_t>(C << 6 |
                                          (static_cast<unsigned char>(Piece[I + K]) & 0x3F));
            Out.push_back(C);
            I += Three ? 3 : 2;
        }
    }
    return Out;
}

// The attribute list type of IFilter::Init, taken from the interface itself.
template <class> struct TInitAttributes;
// Matches a member function pointer with four parameters and takes the third one's type, so
// TAttributeList follows whatever ComTypes.h declares for Init.
template <class R, class C, class A, class B, class P, class F>
struct TInitAttributes<R (C::*)(A, B, P, F)> {
    using Type = P;
};
using TAttributeList = TInitAttributes<decltype(&IFilter::Init)>::Type;

// Text keeps its pieces, Throw keeps its message as its only piece, and Value and ChunkError keep
// none.
struct TStep {
    enum { Text, Value, ChunkError, Throw } Kind;
    std::vector<std::string> Pieces;
};

class TFakeFilter final : public IFilter, public IPersistFile {
public:
    // Items that match no form are skipped; "E3" adds three ChunkError steps, while "E0" and a
    // bare "E" add none. The AddRef leaves the count at 1, held by whoever called new.
    explicit TFakeFilter(std::string Script) : FScript(std::move(Script)) {
        for (const auto& Item : Split(Setting(FScript, "chunks"), ',')) {
            if (Item.rfind("T:", 0) == 0) {
                FSteps.push_back({TStep::Text, Split(Item.substr(2), '|')});
            } else if (Item.rfind("X:", 0) == 0) {
                FSteps.push_back({TStep::Throw, {Item.substr(2)}});
            } else if (Item == "V") {
                FSteps.push_back({TStep::Value, {}});
            } else if (!Item.empty() && Item[0] == 'E') {
                for (int I = std::atoi(Item.c_str() + 1); I > 0; --I)
                    FSteps.push_back({TStep::ChunkError, {}});
            }
        }
        AddRef();
    }

    // IUnknown hands out the IFilter base, so every IUnknown query yields the same pointer.
    // IPersistFile is refused like any unknown interface when persist=fail.
    HRESULT QueryInterface(const IID& Iid, void** Object) override {
        if (Iid == IID_IPersistFile && Setting(FScript, "persist") != "fail") {
            Note("QueryInterface IPersistFile");
            *Object = static_cast<IPersistFile*>(this);
        } else if (Iid == IID_IFilter || Iid == IID_IUnknown) {
            *Object = static_cast<IFilter*>(this);
        } else {
            *Object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Both counters move together so that FakeFilterLiveReferences sees this object's references.
    ULONG AddRef() override {
        ++LiveReferences;
        return static_cast<ULONG>(++FReferences);
    }
    // The object deletes itself when its own count reaches zero.
    ULONG Release() override {
        --LiveReferences;
        const int Left = --FReferences;
        if (Left == 0)
            delete this;
        return static_cast<ULONG>(Left);
    }

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(const WCHAR* FileName, DWORD Mode) override {
        std::string Name;
        for (const WCHAR* P = FileName; *P; ++P) {
            char Unit[8];
            std::snprintf(Unit, sizeof Unit, "\\u%04X", static_cast<unsigned>(*P));
            Name += *P < 0x80 ? std::string(1, static_cast<char>(*P)) : std::string(Unit);
        }
        Note("Load " + Name + " mode " + std::to_string(Mode));
        return S_OK;
    }
    HRESULT Save(const WCHAR*, bool) override { return E_NOTIMPL; }
    HRESULT SaveCompleted(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetCurFile(WCHAR**) override { return E_NOTIMPL; }

    // *Flags is read for the log and never written. The sleep comes before the result, so a slow
    // filter still returns its scripted HRESULT; "init" is parsed as hex.
    HRESULT Init(ULONG GrfFlags, ULONG AttributeCount, TAttributeList Attributes,
                 ULONG* Flags) override {
        Note("Init " + std::to_string(GrfFlags) + " " + std::to_string(AttributeCount) +
             (Attributes ? " attributes" : " null") + " flags " + std::to_string(*Flags));
        if (const std::string Sleep = Setting(FScript, "sleep"); !Sleep.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(Sleep)));
        const std::string Result = Setting(FScript, "init");
        return Result.empty() ? S_OK : static_cast<HRESULT>(std::stoul(Result, nullptr, 16));
    }
    // Each call uses up one step; once the steps run out, every later call returns
    // FILTER_E_END_OF_CHUNKS. Only flags is set in Stat.
    HRESULT GetChunk(STAT_CHUNK* Stat) override {
        if (FStep >= FSteps.size())
            return FILTER_E_END_OF_CHUNKS;
        const TStep& Step = FSteps[FStep++];
        // Returns before the pieces are replaced, so GetText still serves what is left of the
        // previous chunk.
        if (Step.Kind == TStep::ChunkError)
            return E_FAIL;
        if (Step.Kind == TStep::Throw)
            throw std::runtime_error(Step.Pieces.front()); // a broken plugin
        Stat->flags = Step.Kind == TStep::Text ? CHUNK_TEXT : CHUNK_VALUE;
        FPieces.clear();
        // Clears any error run left from the previous chunk's "!n" piece.
        FErrorsLeft = 0;
        for (const auto& Piece : Step.Pieces)
            FPieces.push_back(Piece);
        FPiece = 0;
        return S_OK;
    }
    // A count other than 4096 is logged, so the test sees callers that offer a different buffer
    // size. "!3" uses up one piece and fails three calls in a row: this call, then the two counted
    // in FErrorsLeft.
    HRESULT GetText(ULONG* Count, WCHAR* Buffer) override {
        if (*Count != 4096)
            Note("GetText count " + std::to_string(*Count));
        if (FErrorsLeft > 0) {
            --FErrorsLeft;
            return E_FAIL;
        }
        if (FPiece >= FPieces.size())
            return FILTER_E_NO_MORE_TEXT;
        const std::string& Piece = FPieces[FPiece++];
        if (!Piece.empty() && Piece[0] == '!') {
            FErrorsLeft = std::atoi(Piece.c_str() + 1) - 1;
            return E_FAIL;
        }
        std::u16string Units;
        // The count reported back, which a "~" piece sets apart from the number of units written.
        ULONG Claimed;
        if (!Piece.empty() && Piece[0] == '#') {
            Units.assign(static_cast<std::size_t>(std::atoi(Piece.c_str() + 1)), u'x');
            Claimed = static_cast<ULONG>(Units.size());
        } else if (!Piece.empty() && Piece[0] == '~') {
            Units.assign(4096, u'y');
            // "~5000" writes 4096 units and reports 5000.
            Claimed = static_cast<ULONG>(std::atoi(Piece.c_str() + 1));
        } else {
            Units = Widen(Piece);
            Claimed = static_cast<ULONG>(Units.size());
        }
        // The incoming *Count is not checked, so the buffer must hold every unit the piece writes,
        // e.g. 5000 for "#5000".
        std::memcpy(Buffer, Units.data(), Units.size() * sizeof(WCHAR));
        *Count = Claimed;
        // Only the chunk's final piece gets FILTER_S_LAST_TEXT, and only when last=1.
        const bool Last = FPiece == FPieces.size() && Setting(FScript, "last") == "1";
        return Last ? FILTER_S_LAST_TEXT : S_OK;
    }
    // Value chunks never yield a value.
    HRESULT GetValue(void**) override { return FILTER_E_NO_MORE_VALUES; }
    HRESULT BindRegion(void*, const IID&, void**) override { return E_NOTIMPL; }

private:
    std::string FScript;
    std::vector<TStep> FSteps;
    std::size_t FStep = 0;
    std::vector<std::string> FPieces;
    std::size_t FPiece = 0;
    int FErrorsLeft = 0;
    std::atomic<int> FReferences{0};
};

// The script is fixed when DllGetClassObject builds the factory, and every filter it creates gets
// a copy of it.
class TFakeFactory final : public IClassFactory {
public:
    explicit TFakeFactory(std::string Script) : FScript(std::move(Script)) { AddRef(); }
    HRESULT QueryInterface(const IID& Iid, void** Object) override {
        if (Iid == IID_IClassFactory || Iid == IID_IUnknown) {
            *Object = this;
            AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override {
        ++LiveReferences;
        return static_cast<ULONG>(++FReferences);
    }
    ULONG Release() override {
        --LiveReferences;
        const int Left = --FReferences;
        if (Left == 0)
            delete this;
        return static_cast<ULONG>(Left);
    }
    // The new filter starts at one reference and QueryInterface adds one; Release then drops the
    // creator's reference. On success the caller holds the only reference, and on E_NOINTERFACE
    // the filter is deleted.
    HRESULT CreateInstance(IUnknown* Outer, const IID& Iid, void** Object) override {
        *Object = nullptr;
        Note(std::string("CreateInstance ") + (Outer ? "outer" : "null") +
             (Iid == IID_IFilter ? " IFilter" : " other"));
        if (Setting(FScript, "instance") == "fail")
            return E_FAIL;
        auto* Filter = new TFakeFilter(FScript);
        const HRESULT Result = Filter->QueryInterface(Iid, Object);
        Filter->Release();
        return Result;
    }
    HRESULT LockServer(bool) override { return S_OK; }

private:
    std::string FScript;
    std::atomic<int> FReferences{0};
};

// Marked maybe_unused because its one caller disappears when FAKE_NO_CLASS_OBJECT is defined.
[[maybe_unused]] std::string GuidText(const GUID& G) {
    char Text[40];
    std::snprintf(Text, sizeof Text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", G.Data1,
                  G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4],
                  G.Data4[5], G.Data4[6], G.Data4[7]);
    return Text;
}

} // namespace

extern "C" {

#ifndef FAKE_NO_CLASS_OBJECT
// The environment is read on every call, so a test can change the script between loads. The
// factory gets the same hand-off of references as a filter in CreateInstance.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* ClassId,
                                                                 const IID* Iid, void** Object) {
    const char* Env = std::getenv("HARVIX_FAKE_FILTER");
    const std::string Script = Env ? Env : "";
    Note("DllGetClassObject " + GuidText(*ClassId) +
         (*Iid == IID_IClassFactory ? " IClassFactory" : " other"));
    *Object = nullptr;
    if (Setting(Script, "getclass") == "fail")
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* Factory = new TFakeFactory(Script);
    const HRESULT Result = Factory->QueryInterface(*Iid, Object);
    Factory->Release();
    return Result;
}
#endif

#ifndef FAKE_NO_UNLOAD_EXPORT
// The environment is read again on each call; only unload=busy keeps the library loaded.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    const char* Env = std::getenv("HARVIX_FAKE_FILTER");
    Note("DllCanUnloadNow");
    return Setting(Env ? Env : "", "unload") == "busy" ? S_FALSE : S_OK;
}
#endif

// The pointer stays valid until the next call, which overwrites the same static copy.
__attribute__((visibility("default"))) const char* FakeFilterLog() {
    static std::string Copy;
    const std::lock_guard Lock(LogGuard);
    Copy = Log;
    return Copy.c_str();
}

// Clears only the log; LiveReferences keeps counting.
__attribute__((visibility("default"))) void FakeFilterReset() {
    const std::lock_guard Lock(LogGuard);
    Log.clear();
}

__attribute__((visibility("default"))) int FakeFilterLiveReferences() {
    return LiveReferences;
}
}
