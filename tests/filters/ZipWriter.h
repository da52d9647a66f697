// Writes small zip packages for tests: parts from strings, optionally encrypted.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace harvix::filters::test {

struct ZipEntry {
    std::string Name;
    std::string Data;
};

// False when the package could not be written. A non-empty Password encrypts every entry.
bool WriteZip(const std::string& Path, const std::vector<ZipEntry>& Entries,
              const std::string& Password = {});

// The relationship and main parts of a minimal Word package around Body (inside w:body).
std::vector<ZipEntry> WordPackage(const std::string& Body);

} // namespace harvix::filters::test
