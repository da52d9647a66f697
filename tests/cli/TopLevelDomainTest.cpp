// --tld=public-suffix against the built-in rule, on the same text.
#include "CliFixture.h"
#include "PublicSuffixTld.h"

namespace harvix::cli {
namespace {

class TopLevelDomains : public harvix::test::CliFixture {};

const std::string Text = "a@example.dev b@Example.ONLINE c@xn--80ak6aa92e.com x@example.xn--p1ai\n"
                         "<img src=\"logo@2x.js\"> \"lodash@4.17.21\" d@example.de e@example.12\n"
                         "f@example.COM g@example.email h@example.zz i@example.xn--zz";

// The scanner ends a domain at "--", so an xn-- domain leaves at most a fragment such as
// "x@example.xn": the built-in rule takes it for a two-letter label, the list does not.
TEST_F(TopLevelDomains, PublicSuffixListOnRequest) {
    const auto Result = Extract({"--tld=public-suffix"}, Text);
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "a@example.dev\nb@example.online\nd@example.de\nf@example.com\n"
                          "g@example.email\n");
}

TEST_F(TopLevelDomains, DefaultStaysTheBuiltInRule) {
    const auto Result = Extract({}, Text);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out, "x@example.xn\nlogo@2x.js\nlodash@4.17.21\nd@example.de\n"
                          "e@example.12\nf@example.com\nh@example.zz\ni@example.xn\n");
}

TEST(PublicSuffixTest, TopLevelLabelsOnly) {
    std::string Error;
    const auto IsTopLevel = cli::LoadPublicSuffixTest(Error);
    ASSERT_TRUE(IsTopLevel) << Error;
    for (const char* Label : {"com", "DE", "dev", "xn--p1ai", "XN--P1AI", "ck", "uk"})
        EXPECT_TRUE(IsTopLevel(Label)) << Label;
    // "co.uk" and "blogspot.com" are suffixes but no label; unknown labels are not taken
    // for suffixes by the list's implicit "*" rule.
    for (const char* Label : {"", "js", "21", "zz", "co.uk", "blogspot.com", "@x", "com-",
                              "averyveryveryveryveryveryveryveryveryveryveryveryverylonglabelxx"})
        EXPECT_FALSE(IsTopLevel(Label)) << Label;
}

} // namespace
} // namespace harvix::cli
