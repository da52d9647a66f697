#include "ProfileFile.h"

#include "AsciiCase.h"
#include "AtomicFile.h"
#include "FileIO.h"
#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace harvix::platform {

namespace {

struct TLine {
    std::size_t Begin; // first byte of the line
    std::size_t End;   // one past its last byte, before the line break
    std::size_t Next;  // first byte of the next line
};

std::vector<TLine> SplitLines(std::string_view Content) {
    std::vector<TLine> Lines;
    std::size_t Pos = 0;
    // A UTF-8 byte-order mark belongs to no line.
    if (Content.substr(0, 3) == "\xEF\xBB\xBF")
        Pos = 3;
    while (Pos < Content.size()) {
        std::size_t End = Pos;
        while (End < Content.size() && Content[End] != '\n' && Content[End] != '\r')
            ++End;
        std::size_t Next = End;
        if (Next < Content.size()) {
            if (Content[Next] == '\r' && Next + 1 < Content.size() && Content[Next + 1] == '\n')
                Next += 2;
            else
                Next += 1;
        }
        Lines.push_back({Pos, End, Next});
        Pos = Next;
    }
    return Lines;
}

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

std::string_view Trim(std::string_view Text) {
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// The name of a "[name]" line, or nothing when the line is no section header.
std::optional<std::string_view> SectionName(std::string_view Line) {
    Line = Trim(Line);
    if (Line.empty() || Line.front() != '[')
        return std::nullopt;
    const std::size_t Close = Line.find(']');
    if (Close == std::string_view::npos)
        return std::nullopt;
    return Trim(Line.substr(1, Close - 1));
}

struct TKeyLine {
    std::string_view Name;
    std::size_t ValueBegin; // offset of the value within the line
};

std::optional<TKeyLine> KeyOf(std::string_view Line) {
    const std::size_t Equals = Line.find('=');
    if (Equals == std::string_view::npos)
        return std::nullopt;
    return TKeyLine{Trim(Line.substr(0, Equals)), Equals + 1};
}

std::string_view LineText(std::string_view Content, const TLine& Line) {
    return Content.substr(Line.Begin, Line.End - Line.Begin);
}

// Cut to the limit without leaving the first bytes of a UTF-8 sequence at the end.
std::string CutValue(std::string_view Value) {
    if (Value.size() <= ProfileValueLimit)
        return std::string(Value);
    std::size_t Size = ProfileValueLimit;
    std::size_t Lead = Size;
    while (Lead > 0 && (static_cast<unsigned char>(Value[Lead - 1]) & 0xC0) == 0x80)
        --Lead;
    if (Lead > 0) {
        const auto First = static_cast<unsigned char>(Value[Lead - 1]);
        const std::size_t Length = First >= 0xF0 ? 4 : First >= 0xE0 ? 3 : First >= 0xC0 ? 2 : 1;
        if (Length > 1 && Lead - 1 + Length > Size)
            Size = Lead - 1;
    }
    return std::string(Value.substr(0, Size));
}

struct TLocation {
    std::optional<std::size_t> SectionLine; // index of the header line
    std::optional<std::size_t> KeyLine;     // index of the key's first line in the section
    std::size_t LastContentLine = 0;        // last non-blank line of the section
};

TLocation Locate(std::string_view Content, const std::vector<TLine>& Lines,
                 std::string_view Section, std::string_view Key) {
    TLocation Where;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        const std::string_view Text = LineText(Content, Lines[I]);
        if (const auto Name = SectionName(Text)) {
            if (Where.SectionLine)
                break; // the end of the section we found
            if (base::EqualsIgnoringAsciiCase(*Name, Section)) {
                Where.SectionLine = I;
                Where.LastContentLine = I;
            }
            continue;
        }
        if (!Where.SectionLine)
            continue;
        if (!Trim(Text).empty())
            Where.LastContentLine = I;
        if (const auto KeyLine = KeyOf(Text);
            KeyLine && base::EqualsIgnoringAsciiCase(KeyLine->Name, Key)) {
            Where.KeyLine = I;
            break;
        }
    }
    return Where;
}

std::string_view LineBreakOf(std::string_view Content, const std::vector<TLine>& Lines) {
    for (const TLine& Line : Lines) {
        const std::string_view Break = Content.substr(Line.End, Line.Next - Line.End);
        if (!Break.empty())
            return Break;
    }
    return "\n";
}

bool ReadWhole(const std::string& Path, std::string& Content, bool& Exists) {
    Content.clear();
    Exists = false;
    const int File = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (File < 0)
        return errno == ENOENT;
    Exists = true;
    char Buffer[65536];
    for (;;) {
        const ssize_t Read = ::read(File, Buffer, sizeof Buffer);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0) {
            ::close(File);
            return false;
        }
        if (Read == 0)
            break;
        Content.append(Buffer, static_cast<std::size_t>(Read));
    }
    ::close(File);
    return true;
}

// In place, for a file the user may write in a folder where no new file can be made: the only
// way such a file can keep its values, at the old risk of a cut file when the write fails.
bool WriteInPlace(const std::string& Path, std::string_view Content) {
    const base::UniqueFd File(::open(Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    return File && base::WriteAll(File.Get(), Content) && ::fsync(File.Get()) == 0;
}

// A new file beside the old one, renamed over it: a write that fails part-way (a full disk, a
// quota, a size limit) leaves the old file whole.
bool WriteWhole(const std::string& Path, std::string_view Content) {
    const int Error = base::WriteFileAtomically(Path, Content);
    if (Error == 0)
        return true;
    if ((Error == EACCES || Error == EPERM) && ::access(Path.c_str(), W_OK) == 0)
        return WriteInPlace(Path, Content);
    return false;
}

} // namespace

std::optional<std::string> FindProfileValue(std::string_view Content, std::string_view Section,
                                            std::string_view Key) {
    const std::vector<TLine> Lines = SplitLines(Content);
    const TLocation Where = Locate(Content, Lines, Section, Key);
    if (!Where.KeyLine)
        return std::nullopt;
    const std::string_view Line = LineText(Content, Lines[*Where.KeyLine]);
    std::string_view Value = Trim(Line.substr(KeyOf(Line)->ValueBegin));
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
        Value.back() == Value.front())
        Value = Value.substr(1, Value.size() - 2);
    return CutValue(Value);
}

std::string SetProfileValue(std::string_view Content, std::string_view Section,
                            std::string_view Key, std::string_view Value) {
    const std::vector<TLine> Lines = SplitLines(Content);
    const TLocation Where = Locate(Content, Lines, Section, Key);
    const std::string_view Break = LineBreakOf(Content, Lines);
    std::string Result;
    Result.reserve(Content.size() + Section.size() + Key.size() + Value.size() + 8);

    if (Where.KeyLine) {
        // Keep the line's own key spelling and everything up to the "=".
        const TLine& Line = Lines[*Where.KeyLine];
        const std::size_t ValueBegin = Line.Begin + KeyOf(LineText(Content, Line))->ValueBegin;
        Result.append(Content.substr(0, ValueBegin));
        Result.append(Value);
        Result.append(Content.substr(Line.End));
        return Result;
    }

    std::string KeyLine(Key);
    KeyLine += '=';
    KeyLine += Value;

    if (Where.SectionLine) {
        // After the section's last non-blank line.
        const TLine& After = Lines[Where.LastContentLine];
        Result.append(Content.substr(0, After.End));
        const bool HadBreak = After.Next > After.End;
        Result.append(HadBreak ? Content.substr(After.End, After.Next - After.End) : Break);
        Result.append(KeyLine);
        Result.append(Break);
        if (!HadBreak)
            return Result;
        Result.append(Content.substr(After.Next));
        return Result;
    }

    Result.append(Content);
    if (!Content.empty() && Content.back() != '\n' && Content.back() != '\r')
        Result.append(Break);
    Result += '[';
    Result.append(Section);
    Result += ']';
    Result.append(Break);
    Result.append(KeyLine);
    Result.append(Break);
    return Result;
}

std::string GetPrivateProfileString(std::string_view Section, std::string_view Key,
                                    std::string_view Default, const std::string& Path) {
    std::string Content;
    bool Exists = false;
    if (!ReadWhole(Path, Content, Exists) || !Exists)
        return CutValue(Default);
    if (auto Value = FindProfileValue(Content, Section, Key))
        return *Value;
    return CutValue(Default);
}

bool WritePrivateProfileString(std::string_view Section, std::string_view Key,
                               std::string_view Value, const std::string& Path) {
    if (Value.find_first_of("\r\n") != std::string_view::npos ||
        Key.find_first_of("\r\n=") != std::string_view::npos ||
        Section.find_first_of("\r\n]") != std::string_view::npos)
        return false;
    std::string Content;
    bool Exists = false;
    if (!ReadWhole(Path, Content, Exists))
        return false;
    return WriteWhole(Path, SetProfileValue(Content, Section, Key, Value));
}

} // namespace harvix::platform
