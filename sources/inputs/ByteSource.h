// A stream of bytes read front to back: a file, a pipe, or an archive member.
#pragma once

#include <cstddef>
#include <string>

namespace harvix::sources {

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to Size bytes, 0 at the end, -1 with errno set on failure. Never throws.
    virtual long long Read(char* Buffer, std::size_t Size) = 0;
    // Moves to Offset as lseek does and returns the new position, or -1 when the source
    // cannot seek (a pipe, a member of an archive). Some formats (7z) need it.
    virtual long long Seek(long long /*Offset*/, int /*Whence*/) { return -1; }
};

// The bytes already taken from a descriptor to tell its type, then the rest of it.
class TDescriptorSource final : public TByteSource {
public:
    TDescriptorSource(std::string Head, int Fd) : FHead(std::move(Head)), FFd(Fd) {}
    long long Read(char* Buffer, std::size_t Size) override;
    // Only when the head was read from the start of a regular file.
    long long Seek(long long Offset, int Whence) override;

private:
    std::string FHead;
    std::size_t FHeadUsed = 0;
    int FFd;
};

// Reads up to Size bytes from Fd, fewer only at its end (pipes deliver in pieces): the head
// a type is told by. False with errno set on failure.
bool ReadHead(int Fd, std::size_t Size, std::string& Head);

} // namespace harvix::sources
