/*
 * Keeps a per-thread count of apartment entries, so CoInitializeEx and CoUninitialize only move a
 * counter. It also parses the braced text form of a GUID into its fields. The count never goes
 * below zero, and the Reserved and CoInit arguments have no effect.
 */
#include "ComApartment.h"

#include "HexDigit.h"

namespace harvix::platform {
namespace {

thread_local int Depth = 0;

// Reads Digits characters from Pos without a bounds check. GuidFromString has already fixed the
// length at 38, so every position it passes lies inside Text.
bool ReadHex(std::string_view Text, std::size_t Pos, std::size_t Digits, std::uint64_t& Out) {
    Out = 0;
    for (std::size_t I = 0; I < Digits; ++I) {
        const int D = base::HexDigitValue(Text[Pos + I]);
        if (D < 0)
            return false;
        Out = Out * 16 + static_cast<std::uint64_t>(D);
    }
    return true;
}

} // namespace

HRESULT CoInitializeEx(void*, DWORD) {
    return Depth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (Depth > 0)
        --Depth;
}

int ApartmentDepth() {
    return Depth;
}

bool GuidFromString(std::string_view Text, GUID& Out) {
    // {89BCB740-6119-101A-BCB7-00DD010655AF}
    if (Text.size() != 38 || Text[0] != '{' || Text[37] != '}' || Text[9] != '-' ||
        Text[14] != '-' || Text[19] != '-' || Text[24] != '-')
        return false;
    // Built in a local copy so Out stays untouched when a later digit fails.
    GUID Guid{};
    std::uint64_t V;
    if (!ReadHex(Text, 1, 8, V))
        return false;
    Guid.Data1 = static_cast<std::uint32_t>(V);
    if (!ReadHex(Text, 10, 4, V))
        return false;
    Guid.Data2 = static_cast<std::uint16_t>(V);
    if (!ReadHex(Text, 15, 4, V))
        return false;
    Guid.Data3 = static_cast<std::uint16_t>(V);
    // Data4's eight bytes sit at these offsets: two before the last dash at 24 and six after it.
    constexpr std::size_t BytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int I = 0; I < 8; ++I) {
        if (!ReadHex(Text, BytePos[I], 2, V))
            return false;
        Guid.Data4[I] = static_cast<std::uint8_t>(V);
    }
    Out = Guid;
    return true;
}

} // namespace harvix::platform
