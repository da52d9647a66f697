// Finding the main part of an Office Open XML package and what kind of document it holds.
#pragma once

#include "ZipPackage.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace harvix::filters {

enum class OfficeKind { Unknown, Word, Spreadsheet, Presentation };

struct MainPart {
    std::string Name;
    OfficeKind Kind = OfficeKind::Unknown;
};

// The package's office document part, told apart by its root element.
MainPart FindMainPart(ZipPackage& Package);

// The parts already read: a package whose relationships name one part many times has it read
// once, so the work stays within the package's size.
class PartsSeen {
public:
    // True the first time Name (in any letter case) is asked about.
    bool First(std::string_view Name);

private:
    std::unordered_set<std::string> Names;
};

} // namespace harvix::filters
