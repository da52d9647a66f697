/*
 * Reads the first eight bytes of the file at Path and compares them with the fixed compound-file
 * signature. A file that cannot be opened or holds fewer than eight bytes gives false.
 */
#include "CompoundFile.h"

#include <array>
#include <fstream>

namespace harvix::filters {

bool HasOle2Signature(const std::string& Path) {
    static constexpr std::array<unsigned char, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0,
                                                               0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream File(Path, std::ios::binary);
    std::array<char, 8> Head{};
    if (!File.read(Head.data(), Head.size()))
        return false;
    for (std::size_t I = 0; I < Head.size(); ++I)
        if (static_cast<unsigned char>(Head[I]) != Signature[I])
            return false;
    return true;
}

} // namespace harvix::filters
