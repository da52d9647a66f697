/*
 * Joins a fixture name to the HARVIX_TEST_FIXTURES folder fixed at build time.
 */
#include "Fixtures.h"

namespace harvix::test {

std::string FixturePath(const std::string& Name) {
    return std::string(HARVIX_TEST_FIXTURES) + "/" + Name;
}

} // namespace harvix::test
