// Finding the main part of an Office Open XML package and what kind of document it holds.
#pragma once

#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

enum class OfficeKind { Unknown, Word, Spreadsheet, Presentation };

struct MainPart {
    std::string Name;
    OfficeKind Kind = OfficeKind::Unknown;
};

// The package's office document part, told apart by its root element.
MainPart FindMainPart(ZipPackage& Package);

} // namespace harvix::filters
