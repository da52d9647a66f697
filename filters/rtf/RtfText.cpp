/*
 * Reads the text of an RTF document from memory or from a file through Input, which hands out one
 * byte at a time. RtfReader keeps a stack of Group states: '{' pushes a copy of the top, '}' pops
 * it, and each control word, looked up in the Words table, changes the top group or emits text.
 * Bytes above 0x7F are held in Pending and decoded in one run with the current font's code page.
 * Every other output flushes that run first, so the text keeps its order. Fields gather their
 * instruction into the field's own group and add any mailto address when the field closes. Damage
 * yields FILTER_E_UNKNOWNFORMAT, a read error E_FAIL, and a text grown too big is kept as a
 * success.
 */
#include "RtfText.h"

#include "FilterResults.h"
#include "HexDigit.h"
#include "MailtoLink.h"
#include "RtfCodePage.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace harvix::filters {
namespace {

// Real documents nest groups a few dozen deep; this bounds the stack a hostile file can build.
constexpr std::size_t MaxDepth = 10000;
// The format's limit for a control word's name; longer runs of letters are no RTF.
constexpr std::size_t MaxWordLength = 32;
// Bounds each field's gathered instruction; characters beyond it are dropped.
constexpr std::size_t MaxInstructionLength = 4096;

// Bytes from memory or from a file read in blocks, so a large document is never held whole.
class Input {
public:
    // The whole document is already in memory; Refill has nothing more to give.
    explicit Input(std::string_view Data) : Data(Data) {}
    // A single 64 KiB buffer, reused by each refill.
    explicit Input(int Fd) : Fd(Fd), Buffer(1 << 16, '\0') {}

    // A byte as 0 to 255, or -1 at the end of the input or after a read error.
    int Get() {
        if (Pos == Data.size() && !Refill())
            return -1;
        return static_cast<unsigned char>(Data[Pos++]);
    }
    // Only right after a Get that returned a byte.
    void Unget() { --Pos; }
    // Moves past Count bytes across refills without copying them. Returns false when the input
    // ends first.
    bool Skip(std::uint64_t Count) {
        while (Count > 0) {
            if (Pos == Data.size() && !Refill())
                return false;
            const std::size_t Take =
                static_cast<std::size_t>(std::min<std::uint64_t>(Count, Data.size() - Pos));
            Pos += Take;
            Count -= Take;
        }
        return true;
    }
    bool Failed() const { return ReadError; }

private:
    bool Refill() {
        if (Fd < 0)
            return false;
        ssize_t Got;
        // Retries reads that a signal interrupted.
        do
            Got = read(Fd, Buffer.data(), Buffer.size());
        while (Got < 0 && errno == EINTR);
        if (Got <= 0) {
            // Zero is the end of the file, not an error; only a negative result sets ReadError.
            ReadError = Got < 0;
            return false;
        }
        Data = std::string_view(Buffer.data(), static_cast<std::size_t>(Got));
        Pos = 0;
        return true;
    }

    int Fd = -1;
    std::string Buffer;
    std::string_view Data;
    std::size_t Pos = 0;
    bool ReadError = false;
};

// Where the current group's characters go: Text to the document when readable, FontTable to
// nowhere while font words are read, Instruction to the enclosing field's Instruction.
enum class Destination { Text, Skip, FontTable, Instruction };

// A new group starts as a copy of its parent, so formatting and destination are inherited;
// IsField, IsStory and Instruction are reset for each new group.
struct Group {
    Destination Where = Destination::Text;
    bool Hidden = false;  // \v
    bool Deleted = false; // \deleted: a tracked deletion
    int UnicodeFallback = 1;
    // -1 when no \f is in force; the code page then comes from \deff.
    int Font = -1;
    // The innermost \field group, as an index into the stack; -1 outside fields.
    int Field = -1;
    // Set only on the group whose \field came at its start; only that group adds an address when
    // it closes.
    bool IsField = false;
    // A header, footer or footnote: its text stands apart from the body around it.
    bool IsStory = false;
    // Filled only while this group is the innermost field, through the Field index of its
    // descendants.
    std::string Instruction;
};

enum class Word {
    Unknown,
    Par,
    Line,
    Row,
    Cell,
    Tab,
    Char, // a control word that stands for one character
    Hidden,
    Deleted,
    Plain,
    Uc,
    U,
    Bin,
    Field,
    FldInst,
    FldRslt,
    Story,
    Read,     // a destination whose text is read
    SkipDest, // a destination passed over
    FontTable,
    Font,
    FontCharset,
    FontCodePage,
    AnsiCodePage,
    Ansi,
    Mac,
    Pc,
    Pca,
    DefaultFont,
};

struct WordInfo {
    Word Kind;
    // Used only by Word::Char.
    char16_t Character = 0;
};

// Built once on first use; its string_view keys point at string literals, which live for the whole
// program.
const std::unordered_map<std::string_view, WordInfo>& Words() {
    static const std::unordered_map<std::string_view, WordInfo> Table = {
        {"par", {Word::Par}},
        {"sect", {Word::Par}},
        {"page", {Word::Par}},
        {"line", {Word::Line}},
        {"row", {Word::Row}},
        {"nestrow", {Word::Row}},
        {"cell", {Word::Cell}},
        {"nestcell", {Word::Cell}},
        {"tab", {Word::Tab}},
        {"emdash", {Word::Char, u'\u2014'}},
        {"endash", {Word::Char, u'\u2013'}},
        {"emspace", {Word::Char, u'\u2003'}},
        {"enspace", {Word::Char, u'\u2002'}},
        {"qmspace", {Word::Char, u'\u2005'}},
        {"bullet", {Word::Char, u'\u2022'}},
        {"lquote", {Word::Char, u'\u2018'}},
        {"rquote", {Word::Char, u'\u2019'}},
        {"ldblquote", {Word::Char, u'\u201C'}},
        {"rdblquote", {Word::Char, u'\u201D'}},
        {"v", {Word::Hidden}},
        {"deleted", {Word::Deleted}},
        {"plain", {Word::Plain}},
        {"uc", {Word::Uc}},
        {"u", {Word::U}},
        {"bin", {Word::Bin}},
        {"field", {Word::Field}},
        {"fldinst", {Word::FldInst}},
        {"fldrslt", {Word::FldRslt}},
        {"footnote", {Word::Story}},
        {"header", {Word::Story}},
        {"headerl", {Word::Story}},
        {"headerr", {Word::Story}},
        {"headerf", {Word::Story}},
        {"footer", {Word::Story}},
        {"footerl", {Word::Story}},
        {"footerr", {Word::Story}},
        {"footerf", {Word::Story}},
        {"shpinst", {Word::Story}},
        {"shptxt", {Word::Story}},
        {"dptxbxtext", {Word::Story}},
        {"result", {Word::Read}},
        {"listtext", {Word::Read}},
        {"pntext", {Word::Read}},
        {"fonttbl", {Word::FontTable}},
        {"f", {Word::Font}},
        {"fcharset", {Word::FontCharset}},
        {"cpg", {Word::FontCodePage}},
        {"ansicpg", {Word::AnsiCodePage}},
        {"ansi", {Word::Ansi}},
        {"mac", {Word::Mac}},
        {"pc", {Word::Pc}},
        {"pca", {Word::Pca}},
        {"deff", {Word::DefaultFont}},
        // Destinations whose content is no text of the document, \* or not.
        {"colortbl", {Word::SkipDest}},
        {"stylesheet", {Word::SkipDest}},
        {"info", {Word::SkipDest}},
        {"pict", {Word::SkipDest}},
        {"objdata", {Word::SkipDest}},
        {"shppict", {Word::SkipDest}},
        {"nonshppict", {Word::SkipDest}},
        {"shprslt", {Word::SkipDest}},
        {"sp", {Word::SkipDest}},
        {"themedata", {Word::SkipDest}},
        {"colorschememapping", {Word::SkipDest}},
        {"datastore", {Word::SkipDest}},
        {"latentstyles", {Word::SkipDest}},
        {"listtable", {Word::SkipDest}},
        {"listoverridetable", {Word::SkipDest}},
        {"rsidtbl", {Word::SkipDest}},
        {"revtbl", {Word::SkipDest}},
        {"filetbl", {Word::SkipDest}},
        {"xmlnstbl", {Word::SkipDest}},
        {"generator", {Word::SkipDest}},
        {"ftnsep", {Word::SkipDest}},
        {"ftnsepc", {Word::SkipDest}},
        {"ftncn", {Word::SkipDest}},
        {"aftnsep", {Word::SkipDest}},
        {"aftnsepc", {Word::SkipDest}},
        {"aftncn", {Word::SkipDest}},
        {"xe", {Word::SkipDest}},
        {"tc", {Word::SkipDest}},
        {"bkmkstart", {Word::SkipDest}},
        {"bkmkend", {Word::SkipDest}},
        {"docvar", {Word::SkipDest}},
        {"userprops", {Word::SkipDest}},
        {"pntxta", {Word::SkipDest}},
        {"pntxtb", {Word::SkipDest}},
        {"template", {Word::SkipDest}},
        {"nonesttables", {Word::SkipDest}},
    };
    return Table;
}

bool IsLetter(int C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
bool IsDigit(int C) {
    return C >= '0' && C <= '9';
}
// C is a byte or -1 at the end of the input.
int HexValue(int C) {
    // The end-of-input mark is checked before the cast to char.
    return C < 0 ? -1 : base::HexDigitValue(static_cast<char>(C));
}
// Bytes no RTF writer puts outside \bin data: a file holding them is damaged or no RTF.
bool IsForeignControl(int C) {
    return C < 0x20 && C != '\t' && C != '\n' && C != '\r';
}

class RtfReader {
public:
    RtfReader(Input& In, DocumentText& Text) : In(In), Text(Text) {}

    // Expects exactly "{\rtf" and then an optional version number. Any other start is not RTF.
    platform::HRESULT Read() {
        for (const char C : std::string_view("{\\rtf"))
            if (In.Get() != static_cast<unsigned char>(C))
                return platform::FILTER_E_UNKNOWNFORMAT;
        long long Version = 0;
        if (!Parameter(Version))
            return platform::FILTER_E_UNKNOWNFORMAT;
        // The document's own group. Its closing brace ends the read.
        Stack.push_back(Group{});
        if (!Run())
            return In.Failed() ? platform::E_FAIL : platform::FILTER_E_UNKNOWNFORMAT;
        // Emits any undecoded bytes and closes the last line, even when the document has no
        // closing brace or stopped early.
        Flush();
        Text.EndLine();
        return platform::S_OK;
    }

private:
    Group& Top() { return Stack.back(); }
    bool Reading() const {
        const Group& G = Stack.back();
        // Text is read only in the text destination, outside hidden text and tracked deletions.
        return G.Where == Destination::Text && !G.Hidden && !G.Deleted;
    }

    // The main loop; false when the document is damaged.
    bool Run() {
        for (;;) {
            // Stopping on size still counts as success; what was read is kept.
            if (Text.TooBig())
                return true;
            const int C = In.Get();
            if (C < 0)
                return false; // the document's group never closed
            if (C == '{' || C == '}')
                SkipFallback = 0; // a fallback never reaches beyond its group
            if (C == '{') {
                if (Stack.size() >= MaxDepth)
                    return false;
                // The copy keeps the parent's font, flags, destination and field index.
                Stack.push_back(Top());
                Stack.back().IsField = false;
                Stack.back().IsStory = false;
                Stack.back().Instruction.clear();
                // Tells the next control word that it opens this group. Destinations, \field and
                // story words act only then.
                AtGroupStart = true;
                continue;
            }
            if (C == '}') {
                // In "{}\field" no group starts at the control word: the group has already closed.
                AtGroupStart = false;
                if (!Pop())
                    return true; // the document's own group has closed
                continue;
            }
            // Any other byte, even a space, means the next control word no longer opens the group.
            const bool GroupStart = std::exchange(AtGroupStart, false);
            if (C == '\\') {
                if (!ControlWord(GroupStart))
                    return false;
                continue;
            }
            // Raw line breaks are not text; only an escaped line break is a paragraph.
            if (C == '\r' || C == '\n')
                continue;
            if (IsForeignControl(C))
                return false;
            Character(C);
        }
    }

    // Closes the current group; false when it was the document's outermost one.
    bool Pop() {
        // Pending bytes are decoded before the group's font is lost.
        Flush();
        Group Closed = std::move(Stack.back());
        Stack.pop_back();
        // Reading is checked on the parent, now at the top. The address follows the field result's
        // visible text.
        if (Closed.IsField && Reading())
            AppendFieldAddress(Closed.Instruction);
        if (Closed.IsStory)
            Text.EndLine();
        if (Stack.empty())
            return false;
        // Leaving the font table forgets the font being defined, so a later \fcharset cannot
        // attach to it.
        if (Closed.Where == Destination::FontTable)
            FontNumber = -1;
        return true;
    }

    void AppendFieldAddress(const std::string& Instruction) {
        const std::string Address = FieldMailtoAddresses(Instruction);
        if (Address.empty())
            return;
        // Spaces keep the address apart from the field's visible text.
        Text.Append(u' ');
        Text.AppendUtf8(Address);
        Text.Append(u' ');
    }

    // A plain character of the text, or a byte in the code page when above 0x7F.
    void Character(int C) {
        if (SkipFallback > 0) {
            --SkipFallback;
            return;
        }
        Group& G = Top();
        if (G.Where == Destination::Instruction) {
            // Each character goes to the innermost field's instruction, raw, including bytes above
            // 0x7F.
            if (G.Field >= 0 && Stack[G.Field].Instruction.size() < MaxInstructionLength)
                Stack[G.Field].Instruction.push_back(static_cast<char>(C));
            return;
        }
        if (!Reading())
            return;
        // Bytes above 0x7F are held back, so that a double-byte pair split between characters
        // still decodes as one.
        if (C >= 0x80) {
            Byte(static_cast<char>(C));
            return;
        }
        // ASCII is appended directly, after any held bytes.
        Flush();
        Text.Append(static_cast<char16_t>(C));
    }

    void Byte(char B) {
        const int CodePage = CurrentCodePage();
        // A change of code page flushes first, so each run decodes in its own page. Bytes in a
        // font of 1251 and then in a font of 1253 become two runs.
        if (CodePage != PendingCodePage)
            Flush();
        PendingCodePage = CodePage;
        Pending.push_back(B);
    }

    void Flush() {
        if (Pending.empty())
            return;
        std::string Utf8;
        // Code page 0, the symbol charsets, drops the bytes.
        if (PendingCodePage != 0)
            Decoder.Decode(PendingCodePage, Pending, Utf8);
        Pending.clear();
        Text.AppendUtf8(Utf8);
    }

    int CurrentCodePage() const {
        // For example, with \deff0, a font table giving font 0 \fcharset0, and \ansicpg1251, the
        // mark resolves to 1251.
        const int Font = Stack.back().Font >= 0 ? Stack.back().Font : DefaultFont;
        const auto Found = FontCodePages.find(Font);
        if (Found == FontCodePages.end() || Found->second == DocumentCodePageMark)
            return DocumentCodePage;
        return Found->second;
    }

    void Emit(char16_t Unit) {
        if (!Reading())
            return;
        Flush();
        Text.Append(Unit);
    }

    // Passes over the rest of the current group, \bin data included, and closes it.
    bool SkipGroup() {
        // The group's '{' has already been read and pushed, so the count starts at 1 and the
        // pushed group is popped at the end.
        std::size_t Depth = 1;
        while (Depth > 0) {
            const int C = In.Get();
            if (C < 0)
                return false;
            if (C == '{') {
                ++Depth;
            } else if (C == '}') {
                --Depth;
            } else if (C == '\\') {
                // Consuming the byte after a backslash keeps \{ and \} from counting as braces.
                const int Next = In.Get();
                if (Next < 0)
                    return false;
                if (Next == 'b') {
                    // Only \bin carries raw bytes, which may hold braces.
                    std::string Name = "b";
                    int D = In.Get();
                    // Word names are read only as far as needed to tell \bin apart; a longer run
                    // of letters simply ends the name.
                    while (IsLetter(D) && Name.size() < MaxWordLength) {
                        Name.push_back(static_cast<char>(D));
                        D = In.Get();
                    }
                    // The delimiter is put back for Parameter, which consumes a space.
                    if (D >= 0)
                        In.Unget();
                    if (Name == "bin") {
                        long long Count = 0;
                        // Raw bytes may hold braces, so they are passed over by count; a negative
                        // or unreadable count is damage.
                        if (!Parameter(Count) || Count < 0 || !SkipBinary(Count))
                            return false;
                    }
                }
            } else if (IsForeignControl(C)) {
                return false;
            }
        }
        Stack.pop_back();
        return !Stack.empty();
    }

    bool SkipBinary(long long Count) { return In.Skip(static_cast<std::uint64_t>(Count)); }

    // Reads an optional signed number after a control word and its delimiting space.
    bool Parameter(long long& Value, bool* Has = nullptr) {
        int C = In.Get();
        bool Negative = false;
        if (C == '-') {
            Negative = true;
            C = In.Get();
        }
        int Digits = 0;
        Value = 0;
        while (IsDigit(C)) {
            if (Digits < 10)
                Value = Value * 10 + (C - '0');
            ++Digits;
            C = In.Get();
        }
        if (Negative && Digits == 0)
            return false;
        if (Negative)
            Value = -Value;
        if (Has != nullptr)
            *Has = Digits > 0;
        // A delimiting space belongs to the control word; any other byte is put back.
        if (C >= 0 && C != ' ')
            In.Unget();
        return true;
    }

    bool ControlWord(bool GroupStart) {
        int C = In.Get();
        if (C < 0)
            return false;
        // A backslash before a non-letter is a control symbol.
        if (!IsLetter(C))
            return ControlSymbol(C, GroupStart);
        std::string Name;
        while (IsLetter(C)) {
            // A name longer than MaxWordLength letters is damage.
            if (Name.size() == MaxWordLength)
                return false;
            Name.push_back(static_cast<char>(C));
            C = In.Get();
        }
        if (C >= 0)
            In.Unget();
        long long Value = 0;
        bool HasValue = false;
        if (!Parameter(Value, &HasValue))
            return false;
        // \* applies only to the control word right after it.
        const bool Starred = std::exchange(StarPending, false);

        const auto Found = Words().find(Name);
        const WordInfo Info = Found == Words().end() ? WordInfo{Word::Unknown} : Found->second;
        if (Info.Kind == Word::Bin)
            return Value >= 0 && SkipBinary(Value);
        if (SkipFallback > 0 && Info.Kind != Word::U) {
            // A control word in a \uN fallback counts as one of its characters.
            --SkipFallback;
            return true;
        }
        // An unknown destination marked with \* is passed over whole, with everything nested in
        // it.
        if (Starred && GroupStart && Info.Kind == Word::Unknown)
            return SkipGroup();
        return Apply(Info, Value, HasValue, GroupStart);
    }

    bool Apply(const WordInfo& Info, long long Value, bool HasValue, bool GroupStart) {
        Group& G = Top();
        switch (Info.Kind) {
        case Word::Par:
        case Word::Row:
            // A paragraph or row ends the line only where text is being read.
            if (Reading()) {
                Flush();
                Text.EndLine();
            }
            break;
        case Word::Line:
            Emit(u'\n');
            break;
        case Word::Cell:
        case Word::Tab:
            Emit(u'\t');
            break;
        case Word::Char:
            Emit(Info.Character);
            break;
        case Word::Hidden:
            // \v and \v1 hide; \v0 shows.
            G.Hidden = !HasValue || Value != 0;
            break;
        case Word::Deleted:
            G.Deleted = !HasValue || Value != 0;
            break;
        case Word::Plain:
            G.Hidden = false;
            G.Deleted = false;
            G.Font = -1;
            break;
        case Word::Uc:
            G.UnicodeFallback = static_cast<int>(std::clamp<long long>(Value, 0, 16));
            break;
        case Word::U:
            Unicode(Value);
            break;
        case Word::Field:
            if (GroupStart) {
                G.IsField = true;
                // Nested groups inherit this stack index, so their instruction characters reach
                // this field.
                G.Field = static_cast<int>(Stack.size() - 1);
            }
            break;
        case Word::FldInst:
            // Outside the text destination, for example in a skipped or font table group, \fldinst
            // changes nothing.
            if (G.Where == Destination::Text)
                G.Where = Destination::Instruction;
            break;
        case Word::FldRslt:
        // Their text is read through the destination that is already in force.
        case Word::Read:
            break;
        case Word::Story:
            // A story word starts a separate block only when it opens its group in text. The group
            // ends the block's line when it closes.
            if (GroupStart && G.Where == Destination::Text) {
                Flush();
                Text.Separate();
                G.IsStory = true;
            }
            break;
        case Word::SkipDest:
            // A destination word that does not open its group is ignored.
            if (GroupStart)
                return SkipGroup();
            break;
        case Word::FontTable:
            G.Where = Destination::FontTable;
            break;
        case Word::Font:
            // Inside the font table, \f names the font that the following \fcharset and \cpg
            // describe; elsewhere it selects the font in use.
            if (G.Where == Destination::FontTable)
                FontNumber = static_cast<int>(Value);
            else
                G.Font = static_cast<int>(Value);
            break;
        case Word::FontCharset:
            // The first \fcharset of a font wins and leaves an earlier \cpg in place. The table
            // holds no more than 4096 fonts.
            if (G.Where == Destination::FontTable && FontNumber >= 0 &&
                FontCodePages.size() < 4096 && !FontCodePages.contains(FontNumber)) {
                FontCodePages[FontNumber] = CodePageOfCharset(static_cast<int>(Value));
            }
            break;
        case Word::FontCodePage:
            // \cpg overrides the charset's code page for an entry already in the table.
            if (G.Where == Destination::FontTable && FontNumber >= 0 && FontCodePages.size() < 4096)
                FontCodePages[FontNumber] = static_cast<int>(Value);
            break;
        case Word::AnsiCodePage:
            // Zero or a negative \ansicpg leaves the document's code page unchanged.
            if (Value > 0)
                DocumentCodePage = static_cast<int>(Value);
            break;
        case Word::Ansi:
            DocumentCodePage = 1252;
            break;
        case Word::Mac:
            DocumentCodePage = 10000;
            break;
        case Word::Pc:
            DocumentCodePage = 437;
            break;
        case Word::Pca:
            DocumentCodePage = 850;
            break;
        case Word::DefaultFont:
            DefaultFont = static_cast<int>(Value);
            break;
        case Word::Bin:
        case Word::Unknown:
            break;
        }
        return true;
    }

    void Unicode(long long Value) {
        // The fallback count is taken before anything changes the group.
        const int Fallback = Top().UnicodeFallback;
        if (Value < 0)
            Value += 65536;
        if (Value >= 0 && Value <= 0xFFFF) {
            Group& G = Top();
            if (G.Where == Destination::Instruction) {
                if (G.Field >= 0 && Value < 0x80 &&
                    Stack[G.Field].Instruction.size() < MaxInstructionLength)
                    Stack[G.Field].Instruction.push_back(static_cast<char>(Value));
            } else {
                Emit(static_cast<char16_t>(Value));
            }
        }
        SkipFallback = Fallback;
    }

    bool ControlSymbol(int C, bool GroupStart) {
        if (C == '\'') {
            const int High = HexValue(In.Get());
            const int Low = High < 0 ? -1 : HexValue(In.Get());
            // \' needs two hex digits; anything less is damage.
            if (Low < 0)
                return false;
            const int Value = High * 16 + Low;
            // \'hh counts as one fallback character.
            if (SkipFallback > 0) {
                --SkipFallback;
                return true;
            }
            Group& G = Top();
            if (G.Where == Destination::Instruction) {
                // The byte joins the field instruction raw, undecoded.
                Character(Value);
                return true;
            }
            if (Reading())
                Byte(static_cast<char>(Value));
            return true;
        }
        if (C == '*') {
            // \* marks the next word only when the '{' came right before it. The group-start flag
            // that Run cleared for the '*' is restored for that word.
            StarPending = GroupStart;
            AtGroupStart = GroupStart;
            return true;
        }
        // Every other control symbol counts as one fallback character.
        if (SkipFallback > 0) {
            --SkipFallback;
            return true;
        }
        switch (C) {
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes are literal characters, in text and in instructions
            // alike.
            Character(C);
            break;
        case '~':
            Emit(u'\u00A0');
            break;
        case '_':
            Emit(u'-');
            break;
        case '\t':
            Emit(u'\t');
            break;
        case '\r':
        case '\n':
            // A backslash before a line break is a paragraph, in text only.
            if (Reading()) {
                Flush();
                Text.EndLine();
            }
            break;
        default:
            // A control byte after a backslash is damage; any other symbol is passed over.
            if (IsForeignControl(C))
                return false;
            break; // \- optional hyphen, \: index subentry, \| formula: nothing to read
        }
        return true;
    }

    Input& In;
    DocumentText& Text;
    std::vector<Group> Stack;
    CodePageDecoder Decoder;
    // Font number to code page, or to DocumentCodePageMark.
    std::unordered_map<int, int> FontCodePages;
    // Bytes above 0x7F not yet decoded, all in PendingCodePage.
    std::string Pending;
    int PendingCodePage = 1252;
    int DocumentCodePage = 1252;
    int DefaultFont = -1;
    int FontNumber = -1;
    int SkipFallback = 0;
    bool AtGroupStart = false;
    bool StarPending = false;
};

} // namespace

bool StartsLikeRtf(std::string_view Head) {
    // Fewer than five bytes never match.
    return Head.substr(0, 5) == "{\\rtf";
}

platform::HRESULT ReadRtfText(std::string_view Rtf, DocumentText& Text) {
    Input In(Rtf);
    return RtfReader(In, Text).Read();
}

platform::HRESULT ExtractRtfText(const std::string& Path, DocumentText& Text) {
    // O_CLOEXEC keeps the descriptor out of child processes started while the file is read.
    base::UniqueFd File(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    // A file that cannot be opened is reported as an access error, not as a format error.
    if (!File)
        return platform::FILTER_E_ACCESS;
    Input In(File.Get());
    return RtfReader(In, Text).Read();
}

} // namespace harvix::filters
