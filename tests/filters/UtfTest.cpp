// UTF-8 from documents and converters into UTF-16, and paths back: malformed input never
// breaks what follows it.
#include "Utf.h"

#include <gtest/gtest.h>
#include <string>

namespace harvix::filters {
namespace {

// Name labels a failing case; Utf16 is what the appended output must read.
struct Utf8Case {
    const char* Name;
    std::string Utf8;
    std::u16string Utf16;
};

// Each malformed case gives exactly one U+FFFD and keeps the byte after it, as the trailing z
// shows; a sequence cut off at the end also gives one.
TEST(Utf, Utf8BecomesUtf16WithMalformedSequencesReplaced) {
    const Utf8Case Cases[] = {
        {"ascii", "mail@example.org", u"mail@example.org"},
        {"two and three bytes", "Grüße €", u"Grüße €"},
        {"four bytes become a pair", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"sequence cut short", "a\xE2\x82z", u"a\uFFFDz"},
        {"cut at the very end", "ab\xF0\x9F", u"ab\uFFFD"},
        {"overlong form", "a\xC0\xAFz", u"a\uFFFDz"},
        {"encoded surrogate", "a\xED\xA0\x80z", u"a\uFFFDz"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z", u"a\uFFFDz"},
        {"invalid lead byte", "a\xFFz", u"a\uFFFDz"},
    };
    for (const auto& Case : Cases) {
        // Out starts non-empty, so the check also proves the call appends rather than replacing.
        std::u16string Out = u">";
        AppendUtf8AsUtf16(Case.Utf8, Out);
        EXPECT_EQ(Out, u">" + Case.Utf16) << Case.Name;
    }
}

// A lone high surrogate before a letter and a lone low one at the end each become one U+FFFD.
TEST(Utf, Utf16BecomesUtf8AndLoneSurrogatesAreReplaced) {
    EXPECT_EQ(Utf16ToUtf8(u"/tmp/Grüße \U0001F600.doc"), "/tmp/Grüße \U0001F600.doc");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\uFFFDb");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xDC00)), "a\uFFFD");
}

} // namespace
} // namespace harvix::filters
