#include "TextLines.h"

namespace harvix::filters {
namespace {

// A line longer than this is handed on in pieces, so a part without line ends stays bounded.
constexpr std::size_t MaxLine = std::size_t{1} << 20;

// The length of the longest start of Bytes that does not end inside a UTF-8 sequence.
std::size_t WholeCharacters(std::string_view Bytes) {
    std::size_t End = Bytes.size();
    for (std::size_t Back = 0; Back < 4 && End > 0; ++Back) {
        const auto C = static_cast<unsigned char>(Bytes[End - 1]);
        if ((C & 0xC0) != 0x80) {
            const std::size_t Need = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
            return Need > Back + 1 ? End - 1 : Bytes.size();
        }
        --End;
    }
    return Bytes.size();
}

} // namespace

bool IsUtf8(std::string_view Bytes) {
    std::size_t I = 0;
    while (I < Bytes.size()) {
        const auto C = static_cast<unsigned char>(Bytes[I]);
        std::size_t Length;
        char32_t Min;
        if (C < 0x80) {
            ++I;
            continue;
        }
        if ((C & 0xE0) == 0xC0)
            Length = 2, Min = 0x80;
        else if ((C & 0xF0) == 0xE0)
            Length = 3, Min = 0x800;
        else if ((C & 0xF8) == 0xF0)
            Length = 4, Min = 0x10000;
        else
            return false;
        if (I + Length > Bytes.size())
            return false;
        char32_t Cp = C & (0x7F >> Length);
        for (std::size_t K = 1; K < Length; ++K) {
            const auto Next = static_cast<unsigned char>(Bytes[I + K]);
            if ((Next & 0xC0) != 0x80)
                return false;
            Cp = (Cp << 6) | (Next & 0x3F);
        }
        if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
            return false;
        I += Length;
    }
    return true;
}

void TextLines::Add(std::string_view Bytes) {
    while (!Bytes.empty()) {
        const std::size_t End = Bytes.find('\n');
        if (End == std::string_view::npos) {
            Pending.append(Bytes);
            if (Pending.size() >= MaxLine) {
                const std::size_t Whole = Fallback ? Pending.size() : WholeCharacters(Pending);
                Line(std::string_view(Pending).substr(0, Whole));
                Pending.erase(0, Whole);
            }
            return;
        }
        if (Pending.empty()) {
            Line(Bytes.substr(0, End + 1));
        } else {
            Pending.append(Bytes.substr(0, End + 1));
            Line(Pending);
            Pending.clear();
        }
        Bytes.remove_prefix(End + 1);
    }
}

void TextLines::Finish() {
    if (!Pending.empty())
        Line(Pending);
    Pending.clear();
    Text.EndLine();
}

void TextLines::Line(std::string_view Bytes) {
    // A mailbox writes ">From " for a line that begins with "From ", and ">>From " for one
    // that began with ">From ": one ">" goes.
    if (Unescape && !Bytes.empty() && Bytes[0] == '>') {
        const std::size_t Quotes = Bytes.find_first_not_of('>');
        if (Quotes != std::string_view::npos && Bytes.substr(Quotes, 5) == "From ")
            Bytes.remove_prefix(1);
    }
    if (Fallback != nullptr && !IsUtf8(Bytes))
        Text.AppendUtf8(Fallback(Bytes));
    else
        Text.AppendUtf8(Bytes);
}

} // namespace harvix::filters
