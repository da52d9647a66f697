// Any line either is refused or reads as a row that writes back to a line reading as the same
// row; and every byte string survives the writer as valid UTF-8.
#include "FieldEncoding.h"
#include "FuzzCheck.h"
#include "ShardLine.h"

#include <cstdint>
#include <string>

using namespace harvix::cli;
using harvix::test::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);

    // Arbitrary bytes as a path: the written line must read back, the path as valid UTF-8.
    const TAddressRow Made{"a@example.com", 1, std::string(Bytes)};
    std::string Line;
    AppendJsonLine(Line, Made);
    TAddressRow Back;
    std::string Why;
    Check(!Line.empty() && Line.back() == '\n');
    Check(ParseShardLine(std::string_view(Line).substr(0, Line.size() - 1), Back, Why));
    Check(Back.FirstSeenIn == ValidUtf8(Bytes) && Back.Occurrences == 1);
    Check(ValidUtf8(Back.FirstSeenIn) == Back.FirstSeenIn);

    // The bytes as a line: refused, or a row that round-trips.
    TAddressRow Row;
    if (!ParseShardLine(Bytes, Row, Why))
        return 0;
    Check(Row.Occurrences > 0 && Row.Address.find('@') != std::string::npos);
    std::string Again;
    AppendJsonLine(Again, Row);
    TAddressRow Reread;
    Check(ParseShardLine(std::string_view(Again).substr(0, Again.size() - 1), Reread, Why));
    Check(Reread.Address == Row.Address && Reread.Occurrences == Row.Occurrences &&
          Reread.FirstSeenIn == Row.FirstSeenIn);
    return 0;
}
