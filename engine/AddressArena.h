// Holds the lower-cased text of every found address in large blocks, so that finding an
// address costs no allocation of its own. Views into it stay valid for the arena's life.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace harvix::engine {

class TAddressArena {
public:
    // Stores Text with A-Z lower-cased and returns the stored copy.
    std::string_view StoreLowered(std::string_view Text);

private:
    static constexpr std::size_t BlockSize = 1 << 16;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FFree = nullptr;
    std::size_t FLeft = 0;
};

} // namespace harvix::engine
