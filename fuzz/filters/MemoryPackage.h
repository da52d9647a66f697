// A zip package built in memory from named parts, stored without compression, for fuzz targets
// that feed their bytes to the parsers behind the zip.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::string BuildMemoryPackage(const std::vector<std::pair<std::string, std::string>>& Entries);
