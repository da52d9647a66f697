/*
 * Implements the line sources. The base walk fetches every line by index and visits those holding
 * an "@". TTextLines builds its line-start index lazily, for Count and Line only. Its own walk
 * instead jumps from one "@" byte to the next with memchr and finds that line's bounds from cached
 * positions of the next CR and LF. TChainedLines forwards to its parts in order and maps a global
 * index by subtracting each part's count.
 */
#include "Lines.h"

#include <algorithm>
#include <cstring>

namespace harvix::engine {

// Each line is fetched and searched whole, so the cost is the length of every line, even when few
// of them hold an "@".
void TLines::VisitLinesWithAt(TVisitor& Visitor) const {
    const std::size_t N = Count();
    for (std::size_t I = 0; I < N; ++I) {
        const std::string_view L = Line(I);
        if (L.find('@') != std::string_view::npos)
            Visitor.Visit(L);
    }
}

TStringLines::TStringLines(std::vector<std::string> Lines) : FLines(std::move(Lines)) {}

namespace {

// Position just after the line break that starts at Pos (CR LF counts as one break).
std::size_t SkipBreak(std::string_view Text, std::size_t Pos) {
    // In "a\r\nb" the break at 1 is CR LF, so the next line starts at 3; a lone CR or LF advances
    // by one.
    if (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n')
        return Pos + 2;
    return Pos + 1;
}

// Finds the next occurrence of one byte, remembering it so that repeated searches over the
// same stretch cost nothing: every byte is searched at most once per character.
class TNextByte {
public:
    TNextByte(std::string_view Text, char Byte) : FText(Text), FByte(Byte) {}
    // The cached hit is reused while it is at or after Pos. That is right only when calls come
    // with positions that never decrease, as in VisitLinesWithAt. When no more of the byte exists,
    // it returns the text's size.
    std::size_t From(std::size_t Pos) {
        if (FFound < Pos || !FValid) {
            const void* Hit = Pos < FText.size()
                                  ? std::memchr(FText.data() + Pos, FByte, FText.size() - Pos)
                                  : nullptr;
            FFound = Hit ? std::size_t(static_cast<const char*>(Hit) - FText.data()) : FText.size();
            FValid = true;
        }
        return FFound;
    }

private:
    std::string_view FText;
    char FByte;
    std::size_t FFound = 0;
    bool FValid = false;
};

} // namespace

void TTextLines::BuildIndex() const {
    if (FIndexed)
        return;
    FIndexed = true;
    std::size_t Pos = 0;
    // Stopping at the end of the text means a final break opens no line and an empty text has
    // none. "a\n\nb" gives starts 0, 2 and 3.
    while (Pos < FText.size()) {
        FStarts.push_back(Pos);
        const std::size_t Break = FText.find_first_of("\r\n", Pos);
        if (Break == std::string_view::npos)
            break;
        Pos = SkipBreak(FText, Break);
    }
}

std::size_t TTextLines::Count() const {
    BuildIndex();
    return FStarts.size();
}

std::string_view TTextLines::Line(std::size_t Index) const {
    BuildIndex();
    const std::size_t Start = FStarts[Index];
    // The line's end is searched again here rather than stored, so each call costs the length of
    // its line.
    const std::size_t Break = FText.find_first_of("\r\n", Start);
    const std::size_t End = Break == std::string_view::npos ? FText.size() : Break;
    return FText.substr(Start, End - Start);
}

void TTextLines::VisitLinesWithAt(TVisitor& Visitor) const {
    const std::string_view Text = FText;
    const char* Data = Text.data();
    TNextByte NextLf(Text, '\n');
    TNextByte NextCr(Text, '\r');
    std::size_t Pos = 0; // always the start of a line
    // For "x\ny@z\r\nw" the "@" is at 3. The LF at 1 lies before it, so the line starts at 2; it
    // ends at the CR at 5, and SkipBreak moves Pos to 7. Further "@" bytes of a visited line are
    // passed over, because Pos moves past its end.
    while (Pos < Text.size()) {
        const void* Hit = std::memchr(Data + Pos, '@', Text.size() - Pos);
        if (!Hit)
            break;
        const std::size_t At = std::size_t(static_cast<const char*>(Hit) - Data);
        std::size_t Start = Pos;
        if (std::min(NextLf.From(Pos), NextCr.From(Pos)) < At) {
            // Lines without "@" lie between: the "@" line starts after the last break.
            const auto* Lf = static_cast<const char*>(memrchr(Data + Pos, '\n', At - Pos));
            const auto* Cr = static_cast<const char*>(memrchr(Data + Pos, '\r', At - Pos));
            // The break nearer the "@" wins. A CR LF pair ends on its LF, so one past it is the
            // line start.
            const char* Last = std::max(Lf ? Lf : Data, Cr ? Cr : Data);
            Start = std::size_t(Last - Data) + 1;
        }
        const std::size_t End = std::min(NextLf.From(At), NextCr.From(At));
        Visitor.Visit(Text.substr(Start, End - Start));
        if (End >= Text.size())
            break;
        Pos = SkipBreak(Text, End);
    }
}

std::size_t TChainedLines::Count() const {
    std::size_t N = 0;
    for (const TLines* Part : FParts)
        N += Part->Count();
    return N;
}

std::string_view TChainedLines::Line(std::size_t Index) const {
    for (const TLines* Part : FParts) {
        const std::size_t N = Part->Count();
        if (Index < N)
            return Part->Line(Index);
        Index -= N;
    }
    // An index past all the parts gives an empty line.
    return {};
}

void TChainedLines::VisitLinesWithAt(TVisitor& Visitor) const {
    for (const TLines* Part : FParts)
        Part->VisitLinesWithAt(Visitor);
}

} // namespace harvix::engine
