// Reads an archive or compressed file member by member, without writing members to disk:
// zip, tar (plain or compressed), 7z, and single .gz, .bz2, .xz or .zst files. Each member is
// read by what it is, so archives inside archives are opened in turn, to a bounded depth.
// Guards on the expansion end the whole archive early: a zip bomb costs little.
#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace harvix::sources {

struct TArchiveLimits {
    // Bytes expanded at every level together, per outermost archive.
    std::uint64_t MaxExpandedBytes = 64ull << 30;
    // Expanded bytes per byte read of the outermost archive; judged past RatioFloorBytes.
    std::uint64_t MaxExpansionRatio = 250;
    std::uint64_t RatioFloorBytes = 32ull << 20;
    // Archives inside archives, the outermost counting as one.
    int MaxDepth = 8;
};

enum class TMemberStatus { Ok, Skipped, Damaged, Guarded };

class TArchiveVisitor {
public:
    // A member read as text: its bytes follow through Text, then EndMember.
    virtual void BeginText(const std::string& Path) = 0;
    virtual void Text(std::string_view Bytes) = 0;
    // A member that is an archive itself: its members follow, then EndMember.
    virtual void BeginArchive(const std::string& Path) = 0;
    virtual void EndMember(TMemberStatus Status, const std::string& Detail) = 0;
    // A document member written to File (named for Extension's filter) in a private folder
    // that is removed after this returns.
    virtual void Document(const std::string& Path, const std::string& File) = 0;
    // A member that is not read: a link or device (Skipped), one nested too deep (Guarded),
    // or one that could not be spooled (Damaged).
    virtual void MemberRow(const std::string& Path, TMemberStatus Status,
                           const std::string& Detail) = 0;

protected:
    ~TArchiveVisitor() = default;
};

// Walks the archive read from Source and named Path ("dump.tar.gz"). A member's path is Path,
// "!/" and its path inside; the content of a single compressed file (log.gz) is one member
// whose path is Path itself. Returns how the archive as a whole ended, with Detail for a
// damaged or guarded one. Visitor exceptions pass through.
TMemberStatus WalkArchive(TByteSource& Source, const std::string& Path,
                          const TArchiveLimits& Limits, TArchiveVisitor& Visitor,
                          std::string& Detail);

} // namespace harvix::sources
