// A text buffer read as logical lines gives the same results as the same lines held apart.
#include "Lines.h"

#include "Harvix.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harvix::engine {
namespace {

std::vector<std::string> AllLines(const TLines& Lines) {
    std::vector<std::string> Result;
    for (std::size_t I = 0; I < Lines.Count(); ++I)
        Result.emplace_back(Lines.Line(I));
    return Result;
}

TEST(TextLines, BreaksAtCrLfCrAndLf) {
    struct {
        std::string Text;
        std::vector<std::string> Lines;
    } const Cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(AllLines(TTextLines(Case.Text)), Case.Lines) << Case.Text;
}

std::vector<std::string> Visited(const TLines& Lines) {
    struct TCollect final : TLines::TVisitor {
        std::vector<std::string> Seen;
        void Visit(std::string_view Line) override { Seen.emplace_back(Line); }
    } Collect;
    Lines.VisitLinesWithAt(Collect);
    return Collect.Seen;
}

TEST(TextLines, VisitsExactlyTheLinesWithAnAt) {
    const std::string Text = "no\r\nx@y\rplain\n\nfirst@a.de second@b.de\r\n@\rlast@c.org";
    const TTextLines Lines(Text);
    EXPECT_EQ(Visited(Lines),
              (std::vector<std::string>{"x@y", "first@a.de second@b.de", "@", "last@c.org"}));
    // The walk over the buffer agrees with the indexed lines.
    TStringLines Apart(AllLines(Lines));
    EXPECT_EQ(Visited(Lines), Visited(Apart));
}

TEST(TextLines, ALineBreakSeparatesAddresses) {
    // Were CR not a break, "message-id" on the first line would hide the second address.
    const std::string Text = "Message-ID: <1@x.com>\rto@example.com\nb@example.com";
    THarvix Engine{TTextLines(Text)};
    EXPECT_EQ(Engine.GetOutlookText(), u"to@example.com; b@example.com");
}

TEST(ChainedLines, OneEngineOverSeveralTexts) {
    const std::string First = "a@example.com\nb@example.com";
    const std::string Second = "B@EXAMPLE.COM c@example.com";
    TTextLines One(First), Two(Second);
    TChainedLines Both;
    Both.Add(One);
    Both.Add(Two);
    EXPECT_EQ(Both.Count(), 3u);
    EXPECT_EQ(Both.Line(2), Second);
    THarvix Engine(Both);
    EXPECT_EQ(Engine.GetOutlookText(), u"a@example.com; b@example.com; c@example.com");
}

} // namespace
} // namespace harvix::engine

namespace harvix::engine {
namespace {

// Inputs that would take quadratic time if a candidate walked over more than its own run.
TEST(Robustness, LongLinesAndManyAtSigns) {
    std::string Ats;
    for (int I = 0; I < 1'000'000; ++I)
        Ats += "a@b.de@";
    EXPECT_EQ(THarvix{TTextLines(Ats)}.Count(), 1);

    const std::string Letters = std::string(20'000'000, 'x') + "@example.com";
    EXPECT_EQ(THarvix{TTextLines(Letters)}.Count(), 0);

    std::string Domains = "u@";
    for (int I = 0; I < 2'000'000; ++I)
        Domains += "ab.";
    Domains += "com";
    EXPECT_EQ(THarvix{TTextLines(Domains)}.Count(), 1);

    // Lone CRs and NULs are just more separators.
    std::string Mixed;
    for (int I = 0; I < 100'000; ++I)
        Mixed += std::string("\r\0x@y.z", 7) + "\xFF@" + "m" + std::to_string(I) + "@q.de";
    EXPECT_EQ(THarvix{TTextLines(Mixed)}.Count(), 100'000);
}

} // namespace
} // namespace harvix::engine
