// Any bytes as an archive: the walk must end, stay within its guards and never crash.
#include "ArchiveWalk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Serves the fuzz bytes front to back. Once FUsed reaches FSize, each Read returns 0, and no call
// ever reports an error.
class TBytes final : public harvix::sources::TByteSource {
public:
    TBytes(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
    long long Read(char* Buffer, std::size_t Size) override {
        const std::size_t Count = std::min(Size, FSize - FUsed);
        std::memcpy(Buffer, FData + FUsed, Count);
        FUsed += Count;
        return static_cast<long long>(Count);
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FUsed = 0;
};

// FOpen counts members begun by BeginText or BeginArchive and not yet ended. FBytes sums the text
// delivered across all members.
class TCounter final : public harvix::sources::TArchiveVisitor {
public:
    void BeginText(const std::string&) override { ++FOpen; }
    void Text(std::string_view Bytes) override { FBytes += Bytes.size(); }
    void BeginArchive(const std::string&) override { ++FOpen; }
    void EndMember(harvix::sources::TMemberStatus, const std::string&) override {
        // This is a post-decrement, so the test sees the value before it drops, and the trap fires
        // only when nothing was open.
        if (FOpen-- == 0)
            __builtin_trap(); // an end without a beginning
    }
    void Document(const std::string&, const std::string&) override {}
    void MemberRow(const std::string&, harvix::sources::TMemberStatus,
                   const std::string&) override {}

    std::size_t FOpen = 0;
    std::size_t FBytes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    harvix::sources::TArchiveLimits Limits;
    // 64 << 20 is 64 MiB and 1 << 20 is 1 MiB.
    Limits.MaxExpandedBytes = 64 << 20;
    Limits.RatioFloorBytes = 1 << 20;
    Limits.MaxDepth = 4;
    TBytes Source(Data, Size);
    TCounter Counter;
    std::string Detail;
    harvix::sources::WalkArchive(Source, "fuzz", Limits, Counter, Detail);
    // Every begun member must have ended, and the text delivered must stay within
    // MaxExpandedBytes.
    if (Counter.FOpen != 0 || Counter.FBytes > Limits.MaxExpandedBytes)
        __builtin_trap();
    return 0;
}
