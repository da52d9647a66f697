// Letter case of names and schemes: A-Z against a-z only; bytes outside ASCII (parts of UTF-8
// text) never pair with anything but themselves.
#include "AsciiCase.h"

#include <gtest/gtest.h>

namespace harvix::base {
namespace {

TEST(AsciiCase, PairsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLowered("HTTPS://Example.ORG/\xC3\x89t\xC3\xA9 [@Z]"),
              "https://example.org/\xC3\x89t\xC3\xA9 [@z]");
    EXPECT_TRUE(EqualsIgnoringAsciiCase("Config", "CONFIG"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC9", "\xE9")); // É and é in Latin-1
    EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));       // one bit apart, as A and a are
    EXPECT_FALSE(EqualsIgnoringAsciiCase("ab", "abc"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("MailTo:a@b.de", "mailto:"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("x", ""));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("mail", "mailto:"));
}

} // namespace
} // namespace harvix::base
