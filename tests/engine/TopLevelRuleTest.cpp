// A caller's top-level test takes the place of the built-in rule; without one nothing changes.
#include "AddressRules.h"
#include "Harvix.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::engine {
namespace {

// Runs an engine over one line and copies its addresses into owning strings; an empty IsTopLevel
// leaves the built-in rule in charge.
std::vector<std::string> Kept(const std::string& Text, TTopLevelDomainTest IsTopLevel = {}) {
    THarvix Engine{TStringLines({Text}), std::move(IsTopLevel)};
    const std::vector<std::string_view> Addresses = Engine.Addresses();
    return {Addresses.begin(), Addresses.end()};
}

TEST(TopLevelRule, ACallersTestReplacesTheBuiltInRule) {
    std::vector<std::string> Asked;
    // Records each label it is asked about, in order.
    const TTopLevelDomainTest OnlyDev = [&Asked](std::string_view Label) {
        Asked.emplace_back(Label);
        return Label == "dev" || Label == "DEV";
    };
    const std::string Line = "a@example.dev b@example.de c@example.com D@Example.DEV";
    // Only the two .dev addresses pass; the capitalised one comes back in lower case.
    EXPECT_EQ(Kept(Line, OnlyDev), (std::vector<std::string>{"a@example.dev", "d@example.dev"}));
    // The label is handed over as it stands in the text.
    EXPECT_EQ(Asked, (std::vector<std::string>{"dev", "de", "com", "DEV"}));

    // With no caller's test, the built-in rule keeps the other pair instead.
    EXPECT_EQ(Kept(Line), (std::vector<std::string>{"b@example.de", "c@example.com"}));
}

TEST(TopLevelRule, TheOtherChecksStillComeFirst) {
    const TTopLevelDomainTest Everything = [](std::string_view) { return true; };
    // A 65-character local part, a doubled dot and '+' in the domain fail even though every
    // top-level label is accepted.
    const std::string Local65(65, 'a');
    for (const std::string& Candidate :
         {Local65 + "@example.dev", std::string("a..b@example.dev"), std::string("a@b++c.dev")})
        EXPECT_EQ(ValidateAddress(Candidate, &Everything), "") << Candidate;
    EXPECT_EQ(Kept(Local65 + "@example.dev", Everything), std::vector<std::string>{});
    EXPECT_EQ(ValidateAddress("x@example.anything", &Everything), "x@example.anything");
    // Offset 4 is the '@' in this text; the sentence's full stop stays outside the result.
    EXPECT_EQ(ExtractAddressAt("to x@example.anything.", 4, &Everything), "x@example.anything");
}

} // namespace
} // namespace harvix::engine
