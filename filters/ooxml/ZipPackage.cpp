/*
 * Wraps a libzip archive opened read-only from a file or from memory, with a case-insensitive name
 * index built once in the constructor. Open returns a ZipPart whose reads go through Charge on the
 * owning package. Compressed grows by each opened part's compressed size, capped at the archive
 * size, and the bytes read are checked against Allowance plus Ratio times Compressed. The first
 * read that passes that bound sets Spent, and from then on every read of every part of the package
 * fails.
 */
#include "ZipPackage.h"

#include "AsciiCase.h"

#include <algorithm>
#include <sys/stat.h>
#include <zip.h>

namespace harvix::filters {
namespace {} // namespace

ZipPart::~ZipPart() {
    zip_fclose(File);
}

long ZipPart::Read(char* Buffer, std::size_t Size) {
    // Once the guard is spent, every part of the package fails at once, not only the part that
    // spent it.
    if (Owner.Spent)
        return -1;
    const zip_int64_t Got = zip_fread(File, Buffer, Size);
    if (Got < 0)
        return -1;
    // When this charge spends the guard, the bytes just read are dropped and the caller sees an
    // error.
    if (!Owner.Charge(static_cast<std::uint64_t>(Got)))
        return -1;
    return static_cast<long>(Got);
}

ZipPackage::ZipPackage(zip* Archive, std::uint64_t ArchiveBytes, ExpansionLimit Limit)
    : Archive(Archive), ArchiveBytes(ArchiveBytes), Limit(Limit) {
    // One index instead of a scan of every entry per lookup: a package with many entries and
    // many references to them would otherwise take the square of its size.
    const zip_int64_t Count = zip_get_num_entries(Archive, 0);
    // A negative count from libzip, which signals an error, leaves the index empty, so every
    // lookup fails.
    IndexByName.reserve(Count > 0 ? static_cast<std::size_t>(Count) : 0);
    for (zip_int64_t Index = 0; Index < Count; ++Index) {
        const char* Name = zip_get_name(Archive, static_cast<zip_uint64_t>(Index), 0);
        if (Name != nullptr)
            IndexByName.emplace(base::AsciiLowered(Name), static_cast<std::uint64_t>(Index));
    }
}

std::unique_ptr<ZipPackage> ZipPackage::OpenFile(const std::string& Path, ExpansionLimit Limit) {
    int Error = 0;
    struct stat Info {};
    // Only regular files are opened. Their size on disk becomes the cap on Compressed.
    if (stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return nullptr;
    zip* Archive = zip_open(Path.c_str(), ZIP_RDONLY, &Error);
    if (Archive == nullptr)
        return nullptr;
    return std::unique_ptr<ZipPackage>(
        new ZipPackage(Archive, static_cast<std::uint64_t>(Info.st_size), Limit));
}

std::unique_ptr<ZipPackage> ZipPackage::OpenMemory(const void* Data, std::size_t Size,
                                                   ExpansionLimit Limit) {
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Source = zip_source_buffer_create(Data, Size, 0, &Error);
    if (Source == nullptr) {
        zip_error_fini(&Error);
        return nullptr;
    }
    zip* Archive = zip_open_from_source(Source, ZIP_RDONLY, &Error);
    // The error record is released on both paths; only the archive pointer tells whether the open
    // succeeded.
    zip_error_fini(&Error);
    if (Archive == nullptr) {
        // A failed open leaves the source with the caller, so it is freed here.
        zip_source_free(Source);
        return nullptr;
    }
    return std::unique_ptr<ZipPackage>(new ZipPackage(Archive, Size, Limit));
}

ZipPackage::~ZipPackage() {
    // Closes the archive without writing anything back.
    zip_discard(Archive);
}

bool ZipPackage::Charge(std::uint64_t Bytes) {
    Expanded += Bytes;
    const std::uint64_t Ratio = Limit.Ratio;
    const std::uint64_t Earned =
        Compressed > (UINT64_MAX - Limit.Allowance) / (Ratio == 0 ? 1 : Ratio)
            ? UINT64_MAX
            : Limit.Allowance + Compressed * Ratio;
    if (Expanded > Earned) {
        Spent = true;
        return false;
    }
    return true;
}

std::int64_t ZipPackage::Find(std::string_view Name) const {
    const auto Found = IndexByName.find(base::AsciiLowered(Name));
    return Found == IndexByName.end() ? -1 : static_cast<std::int64_t>(Found->second);
}

bool ZipPackage::Contains(const std::string& Name) const {
    return Find(Name) >= 0;
}

std::unique_ptr<ZipPart> ZipPackage::Open(const std::string& Name) {
    const std::int64_t Index = Find(Name);
    if (Index < 0)
        return nullptr;
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    const bool Stated = zip_stat_index(Archive, static_cast<zip_uint64_t>(Index), 0, &Stat) == 0;
    if (Stated && (Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
        Stat.encryption_method != ZIP_EM_NONE) {
        // Noted so the caller can report an encrypted package, not merely a missing part.
        Encrypted = true;
        return nullptr;
    }
    zip_file* File = zip_fopen_index(Archive, static_cast<zip_uint64_t>(Index), 0);
    if (File == nullptr)
        return nullptr;
    // What a part may expand to is earned by the compressed bytes behind it.
    if (Stated && (Stat.valid & ZIP_STAT_COMP_SIZE))
        Compressed = std::min(ArchiveBytes, Compressed + std::min(ArchiveBytes, Stat.comp_size));
    return std::make_unique<ZipPart>(*this, File);
}

} // namespace harvix::filters
