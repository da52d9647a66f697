// Page header and footer codes of a sheet: what is left is the text a reader sees.
#include "HeaderFooterText.h"

#include <gtest/gtest.h>

namespace harvix::filters {
namespace {

TEST(HeaderFooterText, CodesAreDroppedAndSectionsKeptApart) {
    struct Case {
        const char* Coded;
        const char* Visible;
    };
    const Case Cases[] = {
        {"&L&\"Arial,Bold\"&12sales@example.com", "sales@example.com"},
        {"&Cleft@example.com&Rright@example.com", "left@example.com\tright@example.com"},
        {"&K00FF00green@example.org", "green@example.org"},
        {"&K01+000theme@example.org", "theme@example.org"},
        {"mail&Bbold&B@example.org", "mailbold@example.org"},
        {"Tom &&Jerry", "Tom &Jerry"},
        {"Page &P of &N", "Page  of "},
        {"&Pnext@example.org", "next@example.org"},
        {"cut at the end &", "cut at the end "},
        {"&\"no closing quote", ""},
        {"", ""},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(HeaderFooterText(C.Coded), C.Visible) << C.Coded;
}

} // namespace
} // namespace harvix::filters
