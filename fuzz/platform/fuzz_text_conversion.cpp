// File bytes and filter text are outside input: every conversion must give valid UTF-8, valid
// UTF-8 must survive the trip through UTF-16 unchanged, and class identifier text must parse
// without harm.
#include "ComApartment.h"
#include "LittleEndian.h"
#include "Utf16.h"
#include "Utf8.h"
#include "Windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace harvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);

    if (base::IsValidUtf8(Bytes)) {
        if (base::Utf16ToUtf8(base::Utf8ToUtf16(Bytes)) != Bytes)
            std::abort();
    }
    if (!base::IsValidUtf8(base::Windows1252ToUtf8(Bytes)))
        std::abort();
    if (!base::IsValidUtf8(base::Utf16ToUtf8(base::Utf8ToUtf16(Bytes))))
        std::abort();

    std::u16string Wide(Size / 2, u'\0');
    for (std::size_t I = 0; I + 1 < Size; I += 2)
        Wide[I / 2] = static_cast<char16_t>(base::ReadLe16(Data + I));
    if (!base::IsValidUtf8(base::Utf16ToUtf8(Wide)))
        std::abort();

    platform::GUID Guid{};
    (void)platform::GuidFromString(Bytes, Guid);
    return 0;
}
