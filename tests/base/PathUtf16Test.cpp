// File names across UTF-16 interfaces: every byte string comes back as it went.
#include "PathUtf16.h"

#include <gtest/gtest.h>
#include <string>

namespace harvix::base {
namespace {

TEST(PathUtf16, EveryNameComesBackAsItsBytes) {
    struct Case {
        std::string Bytes;
        std::u16string Utf16;
    };
    const Case Cases[] = {
        {"/tmp/plain.docx", u"/tmp/plain.docx"},
        {"/tmp/Gr\xC3\xBC\xC3\x9F"
         "e.pdf",
         u"/tmp/Grüße.pdf"},
        {"/tmp/\xF0\x9F\x98\x80.pdf", u"/tmp/\U0001F600.pdf"},
        // Latin-1, a cut sequence, an encoded surrogate and an overlong form: byte by byte.
        {"caf\xE9.docx", u"caf\xDCE9.docx"},
        {"a\xC3", u"a\xDCC3"},
        {"\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9"},
        {"\xC0\xAF", u"\xDCC0\xDCAF"},
        {"\xFF\xFE", u"\xDCFF\xDCFE"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(PathToUtf16(C.Bytes), C.Utf16) << C.Bytes;
        EXPECT_EQ(PathFromUtf16(PathToUtf16(C.Bytes)), C.Bytes) << C.Bytes;
    }
    std::string Every;
    for (int Byte = 1; Byte < 256; ++Byte)
        Every.push_back(static_cast<char>(Byte));
    EXPECT_EQ(PathFromUtf16(PathToUtf16(Every)), Every);
}

TEST(PathUtf16, SurrogatesNoNameGivesBecomeTheReplacementCharacter) {
    EXPECT_EQ(PathFromUtf16(u"a\xD83D"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(PathFromUtf16(u"\xDC10"), "\xEF\xBF\xBD");
}

} // namespace
} // namespace harvix::base
