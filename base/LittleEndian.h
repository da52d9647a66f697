// Little-endian integers in the binary formats read here (Office files, the version block).
// The caller checks that the bytes are there.
#pragma once

#include <cstdint>

namespace harvix::base {

constexpr std::uint16_t ReadLe16(const std::uint8_t* P) {
    return static_cast<std::uint16_t>(P[0] | P[1] << 8);
}

constexpr std::uint32_t ReadLe32(const std::uint8_t* P) {
    return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
           static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

} // namespace harvix::base
