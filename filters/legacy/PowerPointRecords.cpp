/*
 * Walks the records of a PowerPoint stream in one loop, keeping an explicit stack of open
 * containers instead of recursing. Each record starts with an 8-byte header. A container is
 * entered so that its children come next, while an atom is read if wanted and then stepped over.
 * Limit is always the end of the innermost open container, and every claimed length is clamped to
 * it, so reads stay inside Size. Slides and notes open chunks, text atoms become separate lines,
 * and the targets of hyperlink strings become mailto addresses.
 */
#include "PowerPointRecords.h"

#include "LittleEndian.h"
#include "MailtoLink.h"
#include "Utf16.h"

#include <algorithm>
#include <string>
#include <vector>

namespace harvix::filters {
namespace {

constexpr std::uint16_t SlideContainer = 0x03EE;
constexpr std::uint16_t NotesContainer = 0x03F0;
constexpr std::uint16_t MainMasterContainer = 0x03F8;
constexpr std::uint16_t HandoutContainer = 0x0FC9;
constexpr std::uint16_t TextCharsAtom = 0x0FA0;
constexpr std::uint16_t TextBytesAtom = 0x0FA8;
constexpr std::uint16_t CStringAtom = 0x0FBA;
constexpr std::uint16_t ExHyperlinkContainer = 0x0FD7;
// Header layout: a 16-bit word whose low four bits are 0xF for a container, a 16-bit type and a
// 32-bit body length.
constexpr std::size_t HeaderSize = 8;
// Real files nest a handful of levels; a deeper claim is damage.
constexpr std::size_t MaxDepth = 64;

// PowerPoint ends paragraphs with CR and breaks lines with VT.
char16_t Normalised(char16_t Unit) {
    // Both break characters become a newline.
    return Unit == u'\r' || Unit == 0x0B ? u'\n' : Unit;
}

// Units are read little-endian and an odd last byte is dropped; a Length of 5 gives 2 units.
std::u16string Utf16Atom(const std::uint8_t* P, std::size_t Length) {
    std::u16string Out;
    Out.reserve(Length / 2);
    for (std::size_t I = 0; I + 1 < Length; I += 2)
        Out.push_back(Normalised(static_cast<char16_t>(base::ReadLe16(P + I))));
    return Out;
}

void AppendMailto(const std::u16string& Link, DocumentText& Text) {
    const std::string Addresses = MailtoAddresses(base::Utf16ToUtf8(Link));
    if (Addresses.empty())
        return;
    Text.Separate();
    Text.AppendUtf8(Addresses);
    Text.EndLine();
}

} // namespace

void ReadPowerPointRecords(const std::uint8_t* Data, std::size_t Size, DocumentText& Text) {
    struct Open {
        std::size_t End;
        std::uint16_t Type;
    };
    std::vector<Open> Containers;
    std::size_t Position = 0;
    std::size_t Limit = Size;
    bool SeenSlide = false;
    while (!Text.TooBig()) {
        // Several containers can end at the same position, so this loop pops each of them and sets
        // Limit to the end of the enclosing container, or to Size.
        while (!Containers.empty() && Position >= Containers.back().End) {
            Containers.pop_back();
            Limit = Containers.empty() ? Size : Containers.back().End;
        }
        // Limit is never below Position, because every End is clamped, so the subtraction cannot
        // wrap. Fewer than 8 bytes cannot hold a header.
        if (Limit - Position < HeaderSize) {
            if (Containers.empty())
                break;
            Position = Limit; // damaged tail of a container: go on after it
            continue;
        }
        const std::uint8_t* Header = Data + Position;
        const bool IsContainer = (base::ReadLe16(Header) & 0x0F) == 0x0F;
        const std::uint16_t Type = base::ReadLe16(Header + 2);
        // With Limit 100, Position 80 and a claimed length of 1000, Length becomes 12 and End
        // becomes 100.
        const std::size_t Length =
            std::min<std::size_t>(base::ReadLe32(Header + 4), Limit - Position - HeaderSize);
        const std::uint8_t* Body = Header + HeaderSize;
        const std::size_t End = Position + HeaderSize + Length;

        if (IsContainer) {
            // The notes master is the notes container written before any slide.
            const bool NotesMaster = Type == NotesContainer && !SeenSlide;
            // A skipped container is jumped over whole, children included; at 64 open levels, any
            // deeper container is skipped the same way.
            if (Type == MainMasterContainer || Type == HandoutContainer || NotesMaster ||
                Containers.size() >= MaxDepth) {
                Position = End;
                continue;
            }
            if (Type == SlideContainer || Type == NotesContainer)
                Text.StartChunk();
            SeenSlide = SeenSlide || Type == SlideContainer;
            Containers.push_back({End, Type});
            Limit = End;
            // Only the header is passed, so the next record read is the container's first child.
            Position += HeaderSize;
            continue;
        }

        if (Type == TextCharsAtom) {
            Text.Separate();
            Text.Append(Utf16Atom(Body, Length));
            Text.EndLine();
        } else if (Type == TextBytesAtom) {
            // Each byte is the low byte of a UTF-16 unit whose high byte is zero.
            std::u16string Piece;
            Piece.reserve(Length);
            for (std::size_t I = 0; I < Length; ++I)
                Piece.push_back(Normalised(Body[I]));
            Text.Separate();
            Text.Append(Piece);
            Text.EndLine();
        } else if (Type == CStringAtom && !Containers.empty() &&
                   Containers.back().Type == ExHyperlinkContainer) {
            // Only a string that sits directly inside a hyperlink container is treated as a link
            // target.
            AppendMailto(Utf16Atom(Body, Length), Text);
        }
        // Atoms of every other type are stepped over here as well.
        Position = End;
    }
}

} // namespace harvix::filters
