/*
 * Builds version blocks, checks them, and reads them back out of the ELF section named
 * VersionSectionName. TFileImage and TMemoryImage give bounded reads to FindSection, which walks
 * the section headers of a 32- or 64-bit little-endian ELF image and returns the named section's
 * offset and size. ReadBlock chains opening the file, finding the section, the size limits and
 * IsWellFormedVersionBlock. GetFileVersionInfoSize and GetFileVersionInfo each run ReadBlock
 * separately, so a file that changes between the two calls shows up as a size mismatch.
 * VerQueryValue takes the size from the block's own header and leaves the lookup to
 * FindVersionValue.
 */
#include "VersionInfo.h"

#include "AsciiCase.h"
#include "LittleEndian.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

namespace harvix::platform {

namespace {

constexpr char Magic[8] = {'H', 'V', 'X', 'V', 'E', 'R', '1', '\0'};
// 8 bytes of magic, a 4-byte total size and a 4-byte entry count.
constexpr std::size_t HeaderSize = 16;
// A 2-byte key size, 2 zero bytes and a 4-byte value size.
constexpr std::size_t EntryHeaderSize = 8;
// Far above any real block; keeps a damaged file from asking for gigabytes.
constexpr std::uint64_t MaxBlockSize = 1 << 20;

// Little-endian, low byte first: 0x0409 is stored as 09 04.
void Put16(std::vector<std::uint8_t>& Out, std::uint16_t V) {
    Out.push_back(static_cast<std::uint8_t>(V));
    Out.push_back(static_cast<std::uint8_t>(V >> 8));
}
void Put32(std::vector<std::uint8_t>& Out, std::uint32_t V) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out.push_back(static_cast<std::uint8_t>(V >> Shift));
}

// Reads bytes of an image that is either in memory or in a file.
class TImage {
public:
    virtual ~TImage() = default;
    virtual bool Read(std::uint64_t Offset, void* Out, std::size_t Count) const = 0;
};

// Holds only a view: the bytes must outlive the object.
class TMemoryImage final : public TImage {
public:
    explicit TMemoryImage(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}
    bool Read(std::uint64_t Offset, void* Out, std::size_t Count) const override {
        // Compares Offset with the size first and then Count with the remainder, so Offset + Count
        // is never computed and cannot wrap. With 100 bytes, offset 90 and count 20, the check 20
        // > 10 fails the read.
        if (Offset > FBytes.size() || Count > FBytes.size() - Offset)
            return false;
        std::memcpy(Out, FBytes.data() + Offset, Count);
        return true;
    }

private:
    std::span<const std::uint8_t> FBytes;
};

class TFileImage final : public TImage {
public:
    // A failed open leaves FFile at -1. IsOpen reports that, and pread on -1 returns -1, so Read
    // then gives false.
    explicit TFileImage(const std::string& Path)
        : FFile(::open(Path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TFileImage() override {
        if (FFile >= 0)
            ::close(FFile);
    }
    // Not copyable, so the descriptor is closed exactly once.
    TFileImage(const TFileImage&) = delete;
    TFileImage& operator=(const TFileImage&) = delete;
    bool IsOpen() const { return FFile >= 0; }
    bool Read(std::uint64_t Offset, void* Out, std::size_t Count) const override {
        auto* Bytes = static_cast<char*>(Out);
        std::size_t Done = 0;
        // pread may return fewer bytes than asked, so the loop goes on. End of file (0) or an
        // error gives false, so a section running past the file's end fails.
        while (Done < Count) {
            const ssize_t Got =
                ::pread(FFile, Bytes + Done, Count - Done, static_cast<off_t>(Offset + Done));
            if (Got <= 0)
                return false;
            Done += static_cast<std::size_t>(Got);
        }
        return true;
    }

private:
    int FFile;
};

template <class THeader, class TSection>
std::optional<std::pair<std::uint64_t, std::uint64_t>> FindSection(const TImage& Image) {
    THeader Header;
    if (!Image.Read(0, &Header, sizeof Header))
        return std::nullopt;
    // The stored entry size must equal sizeof(TSection), because headers are indexed by it. Images
    // with no section count (including extended numbering) or a name-table index out of range are
    // refused.
    if (Header.e_shentsize != sizeof(TSection) || Header.e_shnum == 0 ||
        Header.e_shstrndx >= Header.e_shnum)
        return std::nullopt;
    const auto SectionAt = [&](std::uint64_t Index) -> std::optional<TSection> {
        TSection Section;
        if (!Image.Read(Header.e_shoff + Index * sizeof(TSection), &Section, sizeof Section))
            return std::nullopt;
        return Section;
    };
    const auto Names = SectionAt(Header.e_shstrndx);
    if (!Names)
        return std::nullopt;
    // Counts the terminator: 15 characters plus the NUL make 16 bytes, so a longer name that
    // merely starts with ".harvix_version" does not match.
    const std::size_t WantedSize = std::strlen(VersionSectionName) + 1;
    for (std::uint64_t I = 0; I < Header.e_shnum; ++I) {
        const auto Section = SectionAt(I);
        if (!Section)
            return std::nullopt;
        // SHT_NOBITS sections have no bytes in the file. A name offset that leaves fewer than
        // WantedSize bytes in the string table cannot hold the name.
        if (Section->sh_type == SHT_NOBITS || Section->sh_name >= Names->sh_size ||
            Names->sh_size - Section->sh_name < WantedSize)
            continue;
        char Name[32] = {};
        // A name that cannot be read skips this section instead of ending the search; the first
        // matching section wins.
        if (!Image.Read(Names->sh_offset + Section->sh_name, Name, WantedSize))
            continue;
        if (std::memcmp(Name, VersionSectionName, WantedSize) == 0)
            return std::make_pair(static_cast<std::uint64_t>(Section->sh_offset),
                                  static_cast<std::uint64_t>(Section->sh_size));
    }
    return std::nullopt;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> FindSection(const TImage& Image) {
    unsigned char Ident[EI_NIDENT];
    // Reads the EI_NIDENT ident bytes first to choose the header layout.
    if (!Image.Read(0, Ident, sizeof Ident) || std::memcmp(Ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // Our own executables only: little-endian, as the machine that runs them.
    if (Ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    if (Ident[EI_CLASS] == ELFCLASS64)
        return FindSection<Elf64_Ehdr, Elf64_Shdr>(Image);
    if (Ident[EI_CLASS] == ELFCLASS32)
        return FindSection<Elf32_Ehdr, Elf32_Shdr>(Image);
    return std::nullopt;
}

// The block of a file, read and checked, or nothing.
std::optional<std::vector<std::uint8_t>> ReadBlock(const std::string& Path) {
    TFileImage Image(Path);
    if (!Image.IsOpen())
        return std::nullopt;
    const auto Section = FindSection(Image);
    // Fewer than 16 bytes cannot hold the header. More than MaxBlockSize (1 MiB) is refused before
    // anything is allocated.
    if (!Section || Section->second < HeaderSize || Section->second > MaxBlockSize)
        return std::nullopt;
    std::vector<std::uint8_t> Block(Section->second);
    if (!Image.Read(Section->first, Block.data(), Block.size()) || !IsWellFormedVersionBlock(Block))
        return std::nullopt;
    return Block;
}

} // namespace

// The header's total must equal the span's size exactly. Each entry must fit in what is left, and
// the entries must end exactly at the end of the block. One entry with a 3-byte key and a 2-byte
// value needs a total of 16+8+3+2 = 29.
bool IsWellFormedVersionBlock(std::span<const std::uint8_t> Block) {
    if (Block.size() < HeaderSize || std::memcmp(Block.data(), Magic, sizeof Magic) != 0)
        return false;
    if (base::ReadLe32(Block.data() + 8) != Block.size())
        return false;
    const std::uint32_t Count = base::ReadLe32(Block.data() + 12);
    std::size_t Pos = HeaderSize;
    for (std::uint32_t I = 0; I < Count; ++I) {
        // Pos never exceeds Block.size(), so these subtractions cannot wrap.
        if (Block.size() - Pos < EntryHeaderSize)
            return false;
        const std::size_t KeySize = base::ReadLe16(Block.data() + Pos);
        const std::size_t ValueSize = base::ReadLe32(Block.data() + Pos + 4);
        Pos += EntryHeaderSize;
        // Checked in two steps so that KeySize + ValueSize is never summed before it is known to
        // fit.
        if (Block.size() - Pos < KeySize || Block.size() - Pos - KeySize < ValueSize)
            return false;
        Pos += KeySize + ValueSize;
    }
    return Pos == Block.size();
}

// Checks the whole block first, so the scan below reads without bounds checks. The returned span
// points into Block.
std::optional<std::span<const std::uint8_t>> FindVersionValue(std::span<const std::uint8_t> Block,
                                                              std::string_view SubBlock) {
    if (!IsWellFormedVersionBlock(Block))
        return std::nullopt;
    // Removes only one leading backslash.
    if (!SubBlock.empty() && SubBlock.front() == '\\')
        SubBlock.remove_prefix(1);
    const std::uint32_t Count = base::ReadLe32(Block.data() + 12);
    std::size_t Pos = HeaderSize;
    for (std::uint32_t I = 0; I < Count; ++I) {
        const std::size_t KeySize = base::ReadLe16(Block.data() + Pos);
        const std::size_t ValueSize = base::ReadLe32(Block.data() + Pos + 4);
        Pos += EntryHeaderSize;
        const std::string_view Key(reinterpret_cast<const char*>(Block.data() + Pos), KeySize);
        // ASCII letter case is ignored, and the first matching entry wins.
        if (base::EqualsIgnoringAsciiCase(Key, SubBlock))
            return Block.subspan(Pos + KeySize, ValueSize);
        Pos += KeySize + ValueSize;
    }
    return std::nullopt;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>>
FindVersionSection(std::span<const std::uint8_t> Image) {
    // The temporary image lives until the end of the full expression; only the two numbers are
    // returned.
    return FindSection(TMemoryImage(Image));
}

std::uint32_t GetFileVersionInfoSize(const std::string& Path, std::uint32_t& Handle) {
    Handle = 0;
    const auto Block = ReadBlock(Path);
    return Block ? static_cast<std::uint32_t>(Block->size()) : 0;
}

bool GetFileVersionInfo(const std::string& Path, std::uint32_t /*Handle*/, std::uint32_t Size,
                        void* Data) {
    const auto Block = ReadBlock(Path);
    // Size must equal the block size exactly; a larger buffer is refused as well.
    if (!Block || Block->size() != Size || !Data)
        return false;
    std::memcpy(Data, Block->data(), Block->size());
    return true;
}

bool VerQueryValue(const void* Block, std::string_view SubBlock, const void** Value,
                   std::uint32_t* Size) {
    if (!Block || !Value || !Size)
        return false;
    const auto* Bytes = static_cast<const std::uint8_t*>(Block);
    // The block carries its own size; GetFileVersionInfo checked it against the buffer.
    if (std::memcmp(Bytes, Magic, sizeof Magic) != 0)
        return false;
    // The caller's buffer must hold as many bytes as the header states, since the span is built
    // from that number alone.
    const auto Found = FindVersionValue(std::span(Bytes, base::ReadLe32(Bytes + 8)), SubBlock);
    if (!Found)
        return false;
    *Value = Found->data();
    *Size = static_cast<std::uint32_t>(Found->size());
    return true;
}

std::vector<std::uint8_t>
BuildVersionBlock(const std::vector<std::pair<std::string, std::string>>& Entries) {
    std::vector<std::uint8_t> Block(Magic, Magic + sizeof Magic);
    // A zero placeholder for the total size, overwritten below once the length is known.
    Put32(Block, 0);
    Put32(Block, static_cast<std::uint32_t>(Entries.size()));
    for (const auto& [Key, Value] : Entries) {
        Put16(Block, static_cast<std::uint16_t>(Key.size()));
        Put16(Block, 0);
        Put32(Block, static_cast<std::uint32_t>(Value.size()));
        Block.insert(Block.end(), Key.begin(), Key.end());
        Block.insert(Block.end(), Value.begin(), Value.end());
    }
    const auto Total = static_cast<std::uint32_t>(Block.size());
    // Writes Total little-endian into bytes 8 to 11, in the same order as Put32.
    for (int I = 0; I < 4; ++I)
        Block[8 + I] = static_cast<std::uint8_t>(Total >> (8 * I));
    return Block;
}

// Four bytes per pair: language 0x0409 with code page 1252 gives 09 04 E4 04.
std::string TranslationValue(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Pairs) {
    std::vector<std::uint8_t> Bytes;
    for (const auto& [Language, CodePage] : Pairs) {
        Put16(Bytes, Language);
        Put16(Bytes, CodePage);
    }
    return std::string(Bytes.begin(), Bytes.end());
}

} // namespace harvix::platform
