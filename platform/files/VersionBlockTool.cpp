// Writes the version block the build puts into an executable's version section.
// Usage: harvix_version_block OUTPUT LANGUAGE CODEPAGE NAME=VALUE...
//   LANGUAGE and CODEPAGE in decimal or 0x hexadecimal, e.g. 0x0409 1252 FileVersion=0.4.0.0
#include "VersionInfo.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT LANGUAGE CODEPAGE NAME=VALUE...\n", argv[0]);
        return 2;
    }
    // Base 0 takes decimal, 0x hexadecimal or leading-0 octal; text that is not a number gives 0.
    // The cast keeps the low 16 bits, so 0x10409 becomes 0x0409.
    const auto Language = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 0));
    const auto CodePage = static_cast<std::uint16_t>(std::strtoul(argv[3], nullptr, 0));
    // Eight hex digits plus the terminator. For example, 0x0409 and 1252 (0x04E4) give "040904E4",
    // the <lang><cp> part of every string key.
    char Table[9];
    std::snprintf(Table, sizeof Table, "%04X%04X", Language, CodePage);

    std::vector<std::pair<std::string, std::string>> Entries;
    Entries.emplace_back("VarFileInfo\\Translation",
                         harvix::platform::TranslationValue({{Language, CodePage}}));
    for (int I = 4; I < argc; ++I) {
        const std::string Pair = argv[I];
        // Splits at the first '=', so a value may itself hold '='.
        const auto Equals = Pair.find('=');
        if (Equals == std::string::npos) {
            std::fprintf(stderr, "not NAME=VALUE: %s\n", argv[I]);
            return 2;
        }
        std::string Value = Pair.substr(Equals + 1);
        // String values are stored zero-terminated, and the terminator counts in the stored value
        // size.
        Value.push_back('\0');
        Entries.emplace_back(
            "StringFileInfo\\" + std::string(Table) + "\\" + Pair.substr(0, Equals), Value);
    }
    const auto Block = harvix::platform::BuildVersionBlock(Entries);
    std::ofstream Out(argv[1], std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Block.data()),
              static_cast<std::streamsize>(Block.size()));
    // The stream is false when opening or writing failed.
    return Out ? 0 : 1;
}
