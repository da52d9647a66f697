// Any bytes give a result, and the result keeps its promises: every address passes the checks,
// is lower case and unique, the count matches, the texts agree, and the buffer walk finds what
// the line-by-line walk finds.
#include "AddressRules.h"
#include "FuzzCheck.h"
#include "Harvix.h"
#include "Lines.h"

#include <cstdint>
#include <string>
#include <unordered_set>

using namespace harvix;
using harvix::test::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const engine::TTextLines Buffer(Text);
    engine::THarvix Engine(Buffer);

    const auto Addresses = Engine.Addresses();
    Check(Engine.Count() == static_cast<std::int32_t>(Addresses.size()));
    std::unordered_set<std::string_view> Unique;
    std::string Lowered(Text);
    for (char& C : Lowered)
        C = base::AsciiLower(C);
    for (std::string_view Address : Addresses) {
        Check(engine::ValidateAddress(Address) == Address);
        for (char C : Address)
            Check(!(C >= 'A' && C <= 'Z'));
        Check(Unique.insert(Address).second);
        Check(Lowered.find(Address) != std::string::npos);
    }

    std::u16string Outlook;
    for (std::string_view Address : Addresses) {
        if (!Outlook.empty())
            Outlook += u"; ";
        Outlook.append(Address.begin(), Address.end());
    }
    Check(Engine.GetOutlookText() == Outlook);
    const std::u16string List = Engine.GetListText();
    Check(List == Engine.GetListText());

    // The same text held as separate lines gives the same addresses.
    engine::TStringLines Apart;
    for (std::size_t I = 0; I < Buffer.Count(); ++I)
        Apart.Add(std::string(Buffer.Line(I)));
    engine::THarvix Again(Apart);
    Check(Again.Addresses() == Addresses);
    return 0;
}
