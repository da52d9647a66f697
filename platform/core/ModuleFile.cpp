/*
 * Checks a shared object before loading by reading its ELF header and program-header table through
 * one descriptor, then checking that the table and each PT_LOAD segment's file bytes lie within
 * the size fstat reports. ReadAt seeks, then demands the exact byte count, so a file too short for
 * a header fails instead of yielding a partial one.
 */
#include "ModuleFile.h"

#include "FileIO.h"
#include "UniqueFd.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace harvix::platform {
namespace {

// The ELF class of this process: a plugin of the other class does not load anyway.
using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
constexpr unsigned char NativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;

bool ReadAt(int Fd, std::uint64_t Offset, void* Buffer, std::size_t Size) {
    if (lseek(Fd, static_cast<off_t>(Offset), SEEK_SET) < 0)
        return false;
    return base::ReadAll(Fd, Buffer, Size) == static_cast<long long>(Size);
}

} // namespace

bool HoldsEveryLoadableSegment(const std::string& Path) {
    // O_NONBLOCK keeps open from waiting on a FIFO; the S_ISREG test then rejects it.
    const base::UniqueFd File(open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (File.Get() < 0)
        return false;
    struct stat Info {};
    if (fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size < 0)
        return false;
    const auto Size = static_cast<std::uint64_t>(Info.st_size);

    Header Elf{};
    if (!ReadAt(File.Get(), 0, &Elf, sizeof Elf))
        return false;
    if (std::memcmp(Elf.e_ident, ELFMAG, SELFMAG) != 0 || Elf.e_ident[EI_CLASS] != NativeClass)
        return false;
    // PN_XNUM means the real count is stored in a section header, which is never read, so such
    // files are refused.
    if (Elf.e_phentsize != sizeof(ProgramHeader) || Elf.e_phnum == 0 || Elf.e_phnum == PN_XNUM)
        return false;
    const std::uint64_t TableBytes = std::uint64_t{Elf.e_phnum} * sizeof(ProgramHeader);
    // The subtraction runs only once e_phoff <= Size holds, so it cannot wrap; e.g. Size 1000,
    // e_phoff 900, three 56-byte headers: 168 > 100 fails.
    if (Elf.e_phoff > Size || TableBytes > Size - Elf.e_phoff)
        return false;

    std::vector<ProgramHeader> Segments(Elf.e_phnum);
    if (!ReadAt(File.Get(), Elf.e_phoff, Segments.data(), TableBytes))
        return false;
    for (const ProgramHeader& Segment : Segments) {
        if (Segment.p_type != PT_LOAD)
            continue;
        if (Segment.p_offset > Size || Segment.p_filesz > Size - Segment.p_offset)
            return false;
    }
    return true;
}

} // namespace harvix::platform
