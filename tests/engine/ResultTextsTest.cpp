// Count, list text and Outlook text of the engine over whole line lists.
#include "Harvix.h"

#include <gtest/gtest.h>
#include <string>

namespace harvix {
namespace {

TEST(ResultTexts, EmptyInputsGiveNothing) {
    for (const auto& Lines : {std::vector<std::string>{}, std::vector<std::string>{"", ""},
                              std::vector<std::string>{"no address here", "a@b", "@"}}) {
        THarvix Engine{TStringLines(Lines)};
        EXPECT_EQ(Engine.Count(), 0);
        EXPECT_EQ(Engine.GetListText(), u"");
        EXPECT_EQ(Engine.GetOutlookText(), u"");
    }
}

TEST(ResultTexts, OneAddressHasNoSeparator) {
    THarvix Engine{TStringLines({"info@example.com"})};
    EXPECT_EQ(Engine.Count(), 1);
    EXPECT_EQ(Engine.GetListText(), u"info@example.com");
    EXPECT_EQ(Engine.GetOutlookText(), u"info@example.com");
}

TEST(ResultTexts, FirstOccurrenceOrderWithoutRepeats) {
    THarvix Engine{TStringLines(
        {"Write to B@example.org", "a@example.com and b@EXAMPLE.org", "c@example.net"})};
    EXPECT_EQ(Engine.Count(), 3);
    EXPECT_EQ(Engine.GetListText(), u"b@example.org\r\na@example.com\r\nc@example.net");
    EXPECT_EQ(Engine.GetOutlookText(), u"b@example.org; a@example.com; c@example.net");
    // Reading again gives the same texts, nothing accumulates.
    EXPECT_EQ(Engine.GetListText(), u"b@example.org\r\na@example.com\r\nc@example.net");
    EXPECT_EQ(Engine.GetOutlookText(), u"b@example.org; a@example.com; c@example.net");
}

TEST(ResultTexts, RepeatsCountOnceAndManyStayInOrder) {
    TStringLines Lines;
    for (int I = 0; I < 100; ++I)
        Lines.Add("again: Info@Example.com, info@example.COM");
    for (int I = 0; I < 250; ++I)
        Lines.Add("user" + std::to_string(I) + "@example.org");
    Lines.Add("Message-Id: <user1@example.org>");
    THarvix Engine(Lines);
    EXPECT_EQ(Engine.Count(), 251);
    const std::u16string List = Engine.GetListText();
    EXPECT_EQ(List.substr(0, 35), u"info@example.com\r\nuser0@example.org");
    EXPECT_EQ(std::count(List.begin(), List.end(), u'\n'), 250);
    const std::u16string Outlook = Engine.GetOutlookText();
    EXPECT_EQ(std::count(Outlook.begin(), Outlook.end(), u';'), 250);
    EXPECT_EQ(Outlook.substr(Outlook.size() - 19), u"user249@example.org");
}

TEST(ResultTexts, LowerCasesOnlyAsciiLetters) {
    THarvix Engine{TStringLines({"MiXeD.Case_99@Sub.Example.ORG"})};
    EXPECT_EQ(Engine.GetListText(), u"mixed.case_99@sub.example.org");
}

} // namespace
} // namespace harvix
