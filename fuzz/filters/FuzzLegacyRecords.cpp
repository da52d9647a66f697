// Any bytes as the streams inside a legacy Office file: the first byte picks the PowerPoint
// record reader or the Word piece table reader (whose two streams are split at a length
// taken from the next two bytes).
#include "LittleEndian.h"
#include "PowerPointRecords.h"
#include "WordBinaryText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 3)
        return 0;
    harvix::filters::DocumentText Text(1u << 20);
    if (Data[0] % 2 == 0) {
        harvix::filters::ReadPowerPointRecords(Data + 1, Size - 1, Text);
    } else {
        const std::size_t Split =
            std::min<std::size_t>(Size - 3, harvix::base::ReadLe16(Data + 1) * 4u);
        const std::vector<std::uint8_t> Main(Data + 3, Data + 3 + Split);
        const std::vector<std::uint8_t> Table(Data + 3 + Split, Data + Size);
        harvix::filters::ReadWordBinaryText(Main, Table, Text);
    }
    Text.TakeChunks();
    return 0;
}
