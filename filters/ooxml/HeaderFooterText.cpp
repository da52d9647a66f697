#include "HeaderFooterText.h"

namespace harvix::filters {
namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

bool IsHex(char C) {
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

} // namespace

std::string HeaderFooterText(std::string_view Coded) {
    std::string Out;
    // A section starts a new field so that text of the left and right sections never joins.
    const auto Separate = [&Out] {
        if (!Out.empty() && Out.back() != '\t')
            Out.push_back('\t');
    };
    std::size_t I = 0;
    while (I < Coded.size()) {
        const char C = Coded[I];
        if (C != '&') {
            Out.push_back(C);
            ++I;
            continue;
        }
        if (++I >= Coded.size())
            break;
        const char Code = Coded[I];
        if (Code == '&') {
            Out.push_back('&');
            ++I;
        } else if (Code == '"') {
            // A font name and style, up to the closing quote.
            const std::size_t Close = Coded.find('"', I + 1);
            I = Close == std::string_view::npos ? Coded.size() : Close + 1;
        } else if (IsDigit(Code)) {
            while (I < Coded.size() && IsDigit(Coded[I]))
                ++I;
        } else if (Code == 'K') {
            // A colour: six hex digits, or a theme colour such as "01+000" or "01-025".
            ++I;
            std::size_t Taken = 0;
            while (I < Coded.size() && Taken < 6 &&
                   (IsHex(Coded[I]) || Coded[I] == '+' || Coded[I] == '-')) {
                ++I;
                ++Taken;
            }
        } else if (Code == 'L' || Code == 'C' || Code == 'R') {
            Separate();
            ++I;
        } else if (Code == 'B' || Code == 'I' || Code == 'U' || Code == 'E' || Code == 'S' ||
                   Code == 'X' || Code == 'Y' || Code == 'O' || Code == 'H') {
            ++I; // a style switched on or off inside the text
        } else {
            // A field (page number, date, file name, sheet name, picture) stands apart.
            if (!Out.empty() && Out.back() != ' ' && Out.back() != '\t')
                Out.push_back(' ');
            ++I;
        }
    }
    while (!Out.empty() && Out.back() == '\t')
        Out.pop_back();
    return Out;
}

} // namespace harvix::filters
