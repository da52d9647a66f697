/*
 * Holds one input's text, either as a read-only private mapping of a regular file or as an owned
 * string, decoded to UTF-8 once. Every loader releases what was held before and ends in Normalize.
 * Normalize either keeps the original bytes and records the slice after any byte-order mark, or
 * replaces everything with the decoded copy. Text() is Whole() cut to that slice, so it stays
 * valid until the next load, move or destruction.
 */
#include "InputText.h"

#include "PlainTextDecoder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace harvix::cli {

namespace {

struct TDescriptor {
    int Fd;
    // Closes the descriptor on every return from LoadFile; an existing mapping stays usable after
    // close.
    ~TDescriptor() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

// Members start at their defaults, so the Release inside the move assignment frees nothing here.
TInputText::TInputText(TInputText&& Other) noexcept {
    *this = std::move(Other);
}

TInputText& TInputText::operator=(TInputText&& Other) noexcept {
    if (this != &Other) {
        Release();
        FMapped = std::exchange(Other.FMapped, nullptr);
        FMappedSize = std::exchange(Other.FMappedSize, 0);
        FOwned = std::move(Other.FOwned);
        FOffset = std::exchange(Other.FOffset, 0);
        FLength = std::exchange(Other.FLength, 0);
    }
    return *this;
}

TInputText::~TInputText() {
    Release();
}

void TInputText::Release() {
    if (FMapped)
        ::munmap(const_cast<char*>(FMapped), FMappedSize);
    FMapped = nullptr;
    FMappedSize = 0;
    FOwned.clear();
    FOffset = FLength = 0;
}

std::string_view TInputText::Whole() const {
    return FMapped ? std::string_view(FMapped, FMappedSize) : std::string_view(FOwned);
}

bool TInputText::LoadFile(const std::string& Path) {
    Release();
    TDescriptor File{::open(Path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (File.Fd < 0)
        return false;
    struct stat Info {};
    if (::fstat(File.Fd, &Info) != 0)
        return false;
    if (S_ISDIR(Info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Pipes and devices have no usable size, and mmap of zero bytes fails, so these are read
    // through the descriptor instead.
    if (!S_ISREG(Info.st_mode) || Info.st_size == 0)
        return LoadDescriptor(File.Fd);
    const std::size_t Size = static_cast<std::size_t>(Info.st_size);
    void* Map = ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, File.Fd, 0);
    // A failed mapping is not an error: the same descriptor is read into memory instead.
    if (Map == MAP_FAILED)
        return LoadDescriptor(File.Fd);
    ::madvise(Map, Size, MADV_SEQUENTIAL);
    FMapped = static_cast<const char*>(Map);
    FMappedSize = Size;
    Normalize();
    return true;
}

bool TInputText::LoadDescriptor(int Descriptor) {
    std::string Text;
    // The 64 KiB buffer lives on the stack. An interrupted read is retried, and short reads are
    // simply appended until read returns 0.
    char Buffer[1 << 16];
    for (;;) {
        const ssize_t Got = ::read(Descriptor, Buffer, sizeof Buffer);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (Got == 0)
            break;
        Text.append(Buffer, static_cast<std::size_t>(Got));
    }
    Assign(std::move(Text));
    return true;
}

void TInputText::Assign(std::string Text) {
    Release();
    FOwned = std::move(Text);
    Normalize();
}

void TInputText::Normalize() {
    const std::string_view View = Whole();
    const base::TDetectedEncoding Detected = base::DetectTextEncoding(View);
    const std::string_view Body = View.substr(Detected.MarkLength);
    std::string Buffer;
    const std::string_view Decoded = base::DecodeTextChunk(Body, Detected.Encoding, Buffer);
    if (Decoded.data() == Body.data()) {
        // Already UTF-8: the mapping stays the text, nothing is copied.
        FOffset = Detected.MarkLength;
        FLength = Body.size();
        return;
    }
    // The decoded copy in Buffer does not depend on the mapping, so the mapping can be freed
    // first. Release also resets FOffset to 0, which is right for the copy.
    Release();
    FOwned = std::move(Buffer);
    FLength = FOwned.size();
}

std::string_view TInputText::Text() const {
    return Whole().substr(FOffset, FLength);
}

} // namespace harvix::cli
