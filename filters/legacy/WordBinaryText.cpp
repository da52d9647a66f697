#include "WordBinaryText.h"

#include "LittleEndian.h"
#include "MailtoLink.h"
#include "Utf16.h"
#include "Windows1252.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace harvix::filters {
namespace {

std::uint16_t U16(const std::vector<std::uint8_t>& B, std::size_t At) {
    return At + 2 <= B.size() ? base::ReadLe16(B.data() + At) : 0;
}

std::uint32_t U32(const std::vector<std::uint8_t>& B, std::size_t At) {
    return At + 4 <= B.size() ? base::ReadLe32(B.data() + At) : 0;
}

constexpr std::uint16_t WordIdent = 0xA5EC;
constexpr std::uint16_t FirstWord97Version = 0x00C1;

struct Piece {
    std::uint32_t CpStart;
    std::uint32_t CpEnd;
    std::uint32_t Fc;
};

// Turns Word's control characters into text and keeps "mailto:" targets of fields.
class StoryWriter {
public:
    explicit StoryWriter(DocumentText& Text) : Text(Text) {}

    void Put(char16_t C) {
        switch (C) {
        case 0x13: // a field begins with its code
            if (Fields.size() < MaxNesting)
                Fields.push_back({true, {}});
            return;
        case 0x14: // the field's result follows its code
            if (!Fields.empty() && Fields.back().InCode)
                EndCode();
            return;
        case 0x15: // the field ends
            if (!Fields.empty()) {
                if (Fields.back().InCode)
                    EndCode();
                Fields.pop_back();
            }
            return;
        default:
            break;
        }
        if (!Fields.empty() && Fields.back().InCode) {
            if (Fields.back().Code.size() < MaxCode)
                Fields.back().Code.push_back(C);
            return;
        }
        switch (C) {
        case 0x07: // end of a table cell or row
        case 0x0B: // line break
        case 0x0C: // page or section break
        case 0x0D: // end of paragraph
        case 0x0E: // column break
            Text.EndLine();
            break;
        case 0x09:
            Text.Append(u'\t');
            break;
        case 0x1E: // non-breaking hyphen
            Text.Append(u'-');
            break;
        default:
            if (C >= 0x20)
                Text.Append(C);
            break;
        }
    }

private:
    static constexpr std::size_t MaxNesting = 64;
    static constexpr std::size_t MaxCode = 4096;

    struct Field {
        bool InCode;
        std::u16string Code;
    };

    void EndCode() {
        Field& Current = Fields.back();
        Current.InCode = false;
        const std::string Addresses = FieldMailtoAddresses(base::Utf16ToUtf8(Current.Code));
        if (Addresses.empty())
            return;
        // Spaces keep the addresses apart from the field's visible text.
        Text.Append(u' ');
        Text.AppendUtf8(Addresses);
        Text.Append(u' ');
    }

    DocumentText& Text;
    std::vector<Field> Fields;
};

// The pieces of the document from the Clx in the table stream.
bool ReadPieces(const std::vector<std::uint8_t>& Table, std::uint32_t ClxAt, std::uint32_t ClxSize,
                std::vector<Piece>& Pieces) {
    if (ClxAt >= Table.size() || ClxSize > Table.size() - ClxAt)
        return false;
    std::size_t At = ClxAt;
    const std::size_t End = ClxAt + static_cast<std::size_t>(ClxSize);
    while (At < End && Table[At] == 0x01) // formatting blocks before the piece table
        At += 3 + U16(Table, At + 1);
    if (At + 5 > End || Table[At] != 0x02)
        return false;
    const std::uint32_t Size = U32(Table, At + 1);
    At += 5;
    if (Size < 4 || Size > End - At)
        return false;
    const std::size_t Count = (Size - 4) / 12;
    // Pieces follow each other in character positions. One that goes back over characters
    // already placed, or repeats a stretch of the stream already read, is damage: reading it
    // again and again would multiply the work without adding text.
    std::set<std::pair<std::uint32_t, std::uint32_t>> Stretches;
    std::uint32_t Placed = 0;
    for (std::size_t I = 0; I < Count; ++I) {
        const std::uint32_t Start = U32(Table, At + 4 * I);
        const std::uint32_t Stop = U32(Table, At + 4 * (I + 1));
        const std::uint32_t Fc = U32(Table, At + 4 * (Count + 1) + 8 * I + 2);
        if (Stop <= Start || Start < Placed)
            continue;
        if (!Stretches.emplace(Fc & 0x7FFFFFFF, Stop - Start).second)
            continue;
        Pieces.push_back({Start, Stop, Fc});
        Placed = Stop;
    }
    return true;
}

} // namespace

WordFileInfo ReadWordFileInfo(const std::vector<std::uint8_t>& WordDocument) {
    WordFileInfo Info;
    if (U16(WordDocument, 0) != WordIdent)
        return Info;
    const std::uint16_t Flags = U16(WordDocument, 0x0A);
    Info.Encrypted = (Flags & 0x0100) != 0;
    Info.TableStream = (Flags & 0x0200) != 0 ? "1Table" : "0Table";
    Info.Word97OrLater = U16(WordDocument, 0x02) >= FirstWord97Version;
    return Info;
}

bool ReadWordBinaryText(const std::vector<std::uint8_t>& WordDocument,
                        const std::vector<std::uint8_t>& Table, DocumentText& Text) {
    const WordFileInfo Info = ReadWordFileInfo(WordDocument);
    if (!Info.Word97OrLater || Info.Encrypted)
        return false;

    // The file information block: a fixed base, then three arrays each led by its length.
    std::size_t At = 0x20;
    const std::size_t ShortCount = U16(WordDocument, At);
    At += 2 + 2 * ShortCount;
    const std::size_t LongCount = U16(WordDocument, At);
    const std::size_t Longs = At + 2;
    At = Longs + 4 * LongCount;
    const std::size_t PairCount = U16(WordDocument, At);
    const std::size_t Pairs = At + 2;
    constexpr std::size_t ClxPair = 33;
    if (LongCount < 11 || PairCount <= ClxPair || Pairs + 8 * (ClxPair + 1) > WordDocument.size())
        return false;

    std::vector<Piece> Pieces;
    if (!ReadPieces(Table, U32(WordDocument, Pairs + 8 * ClxPair),
                    U32(WordDocument, Pairs + 8 * ClxPair + 4), Pieces))
        return false;

    // Story lengths in characters: body, footnotes, headers, (macros), comments, endnotes,
    // text boxes, header text boxes. Each story becomes a chunk.
    std::vector<std::uint64_t> StoryEnds;
    std::uint64_t Sum = 0;
    for (std::size_t Index = 3; Index <= 10; ++Index) {
        Sum += U32(WordDocument, Longs + 4 * Index);
        StoryEnds.push_back(Sum);
    }

    StoryWriter Writer(Text);
    std::size_t Story = 0;
    // Every character takes at least a byte of the stream: the stream's size bounds the work
    // whatever the piece table claims.
    std::size_t CharactersLeft = WordDocument.size();
    Text.StartChunk();
    for (const Piece& P : Pieces) {
        const bool Compressed = (P.Fc & 0x40000000) != 0;
        const std::size_t Offset = Compressed ? (P.Fc & 0x3FFFFFFF) / 2 : P.Fc;
        const std::size_t Width = Compressed ? 1 : 2;
        for (std::uint32_t Cp = P.CpStart; Cp < P.CpEnd && !Text.TooBig(); ++Cp) {
            if (CharactersLeft == 0)
                break;
            --CharactersLeft;
            const std::size_t Byte = Offset + static_cast<std::size_t>(Cp - P.CpStart) * Width;
            if (Byte + Width > WordDocument.size())
                break;
            while (Story < StoryEnds.size() && Cp >= StoryEnds[Story]) {
                ++Story;
                Text.StartChunk();
            }
            char16_t C = 0;
            if (Compressed) {
                const std::uint8_t B = WordDocument[Byte];
                // 8-bit pieces are stored in Windows-1252, all of it in the basic plane.
                C = static_cast<char16_t>(base::Windows1252ToCodePoint(B));
            } else {
                C = U16(WordDocument, Byte);
            }
            Writer.Put(C);
        }
    }
    Text.EndLine();
    return true;
}

} // namespace harvix::filters
