// Writes OLE2 compound files for tests, stream by stream (libgsf).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harvix::filters::test {

struct Ole2Stream {
    std::string Name;
    std::vector<std::uint8_t> Data;
};

bool WriteOle2(const std::string& Path, const std::vector<Ole2Stream>& Streams);

} // namespace harvix::filters::test
