/*
 * AddressesIn splits UTF-8 text into lines, runs the extraction engine over them and collects its
 * addresses into a sorted set, where a repeated address counts once; ScratchFolder::Copy puts a
 * fixture into the test's own folder under a new name.
 */
#include "FormatTestSupport.h"

#include "Harvix.h"
#include "Lines.h"
#include "PluginHarness.h"

#include <fstream>
#include <gtest/gtest.h>

namespace harvix::filters::test {

namespace fs = std::filesystem;

std::set<std::string> AddressesIn(const std::string& Utf8) {
    engine::TTextLines Lines(Utf8);
    engine::THarvix Engine(Lines);
    std::set<std::string> Out;
    for (const auto Address : Engine.Addresses())
        Out.emplace(Address);
    return Out;
}

std::string ScratchFolder::Copy(const std::string& Fixture, const std::string& Name) const {
    const fs::path Target = Path() / Name;
    fs::copy_file(FixturePath(Fixture), Target, fs::copy_options::overwrite_existing);
    return Target.string();
}

} // namespace harvix::filters::test
