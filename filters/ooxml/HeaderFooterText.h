// The visible text of a sheet's page header or footer: its formatting codes ("&L", "&P",
// "&\"Arial,Bold\"", "&12", "&K00FF00") dropped, its three sections apart.
#pragma once

#include <string>
#include <string_view>

namespace harvix::filters {

std::string HeaderFooterText(std::string_view Coded);

} // namespace harvix::filters
