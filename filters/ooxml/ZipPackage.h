// A zip package opened read-only, whose parts are read through one shared budget of
// decompressed bytes: a zip bomb stops at the budget instead of filling memory or time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct zip;
struct zip_file;

namespace harvix::filters {

class ZipPackage;

// One part being read; Read counts against the package's budget.
class ZipPart {
public:
    ZipPart(ZipPackage& Owner, zip_file* File) : Owner(Owner), File(File) {}
    ~ZipPart();
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    // Bytes read, 0 at the end, -1 on damage or when the budget is spent.
    long Read(char* Buffer, std::size_t Size);

private:
    ZipPackage& Owner;
    zip_file* File;
};

class ZipPackage {
public:
    // Beyond the XML of real documents (a 10 MB .docx holds about 150 MB), small enough to be
    // parsed within a few seconds.
    static constexpr std::uint64_t DefaultBudget = std::uint64_t{256} << 20;

    static std::unique_ptr<ZipPackage> OpenFile(const std::string& Path,
                                                std::uint64_t Budget = DefaultBudget);
    // Data must outlive the package.
    static std::unique_ptr<ZipPackage> OpenMemory(const void* Data, std::size_t Size,
                                                  std::uint64_t Budget = DefaultBudget);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Part names match regardless of letter case, as package part names do.
    bool Contains(const std::string& Name) const;
    // Null when the part is missing, encrypted or unreadable.
    std::unique_ptr<ZipPart> Open(const std::string& Name);

    bool BudgetSpent() const { return Spent; }
    bool FoundEncryptedPart() const { return Encrypted; }

private:
    friend class ZipPart;
    ZipPackage(zip* Archive, std::uint64_t Budget) : Archive(Archive), Budget(Budget) {}
    bool Charge(std::uint64_t Bytes);

    zip* Archive;
    std::uint64_t Budget;
    bool Spent = false;
    bool Encrypted = false;
};

} // namespace harvix::filters
