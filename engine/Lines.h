// The source text as the engine reads it: a list of lines, read by count and by index.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harvix::engine {

class TLines {
public:
    // Receives each line that holds an "@", in order; lines without one give no address.
    class TVisitor {
    public:
        virtual void Visit(std::string_view Line) = 0;

    protected:
        ~TVisitor() = default;
    };

    virtual ~TLines() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string_view Line(std::size_t Index) const = 0;

    // Sources over one contiguous text override this to jump from "@" to "@" instead of
    // walking every line; the result is the same.
    virtual void VisitLinesWithAt(TVisitor& Visitor) const;
};

// Lines held as separate strings (or views the caller keeps alive).
class TStringLines final : public TLines {
public:
    TStringLines() = default;
    explicit TStringLines(std::vector<std::string> Lines);
    void Add(std::string Line) { FLines.push_back(std::move(Line)); }
    std::size_t Count() const override { return FLines.size(); }
    std::string_view Line(std::size_t Index) const override { return FLines[Index]; }

private:
    std::vector<std::string> FLines;
};

// The logical lines of one text buffer, broken at CR LF, CR or LF, as views into the buffer:
// the text is never copied. A final line break ends the last line; it does not open a new one.
// The buffer must outlive this object.
class TTextLines final : public TLines {
public:
    explicit TTextLines(std::string_view Text) : FText(Text) {}
    std::size_t Count() const override;
    std::string_view Line(std::size_t Index) const override;
    void VisitLinesWithAt(TVisitor& Visitor) const override;

private:
    void BuildIndex() const;

    std::string_view FText;
    // Line starts, built on the first indexed access only: the scanner never needs it.
    mutable std::vector<std::size_t> FStarts;
    mutable bool FIndexed = false;
};

// Several sources read as one, in order (several files handed to one engine).
class TChainedLines final : public TLines {
public:
    void Add(const TLines& Lines) { FParts.push_back(&Lines); }
    std::size_t Count() const override;
    std::string_view Line(std::size_t Index) const override;
    void VisitLinesWithAt(TVisitor& Visitor) const override;

private:
    std::vector<const TLines*> FParts;
};

} // namespace harvix::engine
