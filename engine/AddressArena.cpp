#include "AddressArena.h"

#include "AddressRules.h"

namespace harvix::engine {

std::string_view TAddressArena::StoreLowered(std::string_view Text) {
    char* Target;
    if (Text.size() > BlockSize / 4) {
        // A huge address gets a block of its own rather than wasting the rest of one.
        FBlocks.push_back(std::make_unique<char[]>(Text.size()));
        Target = FBlocks.back().get();
    } else {
        if (Text.size() > FLeft) {
            FBlocks.push_back(std::make_unique<char[]>(BlockSize));
            FFree = FBlocks.back().get();
            FLeft = BlockSize;
        }
        Target = FFree;
        FFree += Text.size();
        FLeft -= Text.size();
    }
    for (std::size_t I = 0; I < Text.size(); ++I) {
        // Branch-free, so that the loop vectorises.
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        Target[I] = static_cast<char>(C + (static_cast<unsigned char>(C - 'A') < 26 ? 32 : 0));
    }
    return {Target, Text.size()};
}

} // namespace harvix::engine
