// The documents the tests read, kept in tests/filters/fixtures.
#pragma once

#include <string>

namespace harvix::test {

std::string FixturePath(const std::string& Name);

} // namespace harvix::test
