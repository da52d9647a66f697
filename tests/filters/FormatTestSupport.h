// Shared by the tests of the mail, OpenDocument, RTF and EPUB plugins: the addresses the engine
// finds in a text, and a scratch folder.
#pragma once

#include "TestFolder.h"

#include <set>
#include <string>

namespace harvix::filters::test {

// Every address the extraction engine accepts in Utf8, as it lists them.
std::set<std::string> AddressesIn(const std::string& Utf8);

// A folder of its own for one test, removed with it, into which fixtures can be copied.
class ScratchFolder : public harvix::test::TTestFolder {
public:
    std::string Copy(const std::string& Fixture, const std::string& Name) const;
};

} // namespace harvix::filters::test
