// A zip package opened read-only. Parts are found through one name index, and everything read
// is held against the package's expansion guard: a zip bomb stops early with the guard spent,
// while an honest package of any size reads whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;
struct zip_file;

namespace harvix::filters {

class ZipPackage;

// How far a package may expand: Allowance bytes, then Ratio bytes for every compressed byte
// of the parts opened. The XML of real documents compresses 5 to 30 times; a run of one
// character, what bombs are made of, 200 to 1000 times.
struct ExpansionLimit {
    std::uint64_t Allowance = std::uint64_t{64} << 20;
    std::uint64_t Ratio = 100;
};

// One part being read; Read counts against the package's guard.
class ZipPart {
public:
    ZipPart(ZipPackage& Owner, zip_file* File) : Owner(Owner), File(File) {}
    ~ZipPart();
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    // Bytes read, 0 at the end, -1 on damage or when the guard is spent.
    long Read(char* Buffer, std::size_t Size);

private:
    ZipPackage& Owner;
    zip_file* File;
};

class ZipPackage {
public:
    static std::unique_ptr<ZipPackage> OpenFile(const std::string& Path, ExpansionLimit Limit = {});
    // Data must outlive the package.
    static std::unique_ptr<ZipPackage> OpenMemory(const void* Data, std::size_t Size,
                                                  ExpansionLimit Limit = {});
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Part names match regardless of letter case, as package part names do.
    bool Contains(const std::string& Name) const;
    // Null when the part is missing, encrypted or unreadable.
    std::unique_ptr<ZipPart> Open(const std::string& Name);

    // The package expanded beyond its limit; what was read before stays.
    bool BudgetSpent() const { return Spent; }
    bool FoundEncryptedPart() const { return Encrypted; }

private:
    friend class ZipPart;
    ZipPackage(zip* Archive, std::uint64_t ArchiveBytes, ExpansionLimit Limit);
    bool Charge(std::uint64_t Bytes);
    // Index of the first entry named Name in any letter case, or -1.
    std::int64_t Find(std::string_view Name) const;

    zip* Archive;
    // Entries may share their compressed bytes; no more than the archive holds are counted.
    std::uint64_t ArchiveBytes;
    ExpansionLimit Limit;
    std::uint64_t Compressed = 0;
    std::uint64_t Expanded = 0;
    std::unordered_map<std::string, std::uint64_t> IndexByName;
    bool Spent = false;
    bool Encrypted = false;
};

} // namespace harvix::filters
