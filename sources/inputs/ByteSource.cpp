/*
 * Serves a descriptor's bytes behind a head already read from it, so type detection can look at
 * the start of a file without losing those bytes; ReadHead reads that head.
 */
#include "ByteSource.h"

#include "FileIO.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::sources {

// Serves the head until it is used up, then the descriptor; one call never mixes the two, so a
// read at the boundary comes back short.
long long TDescriptorSource::Read(char* Buffer, std::size_t Size) {
    if (FHeadUsed < FHead.size()) {
        const std::size_t Count = std::min(Size, FHead.size() - FHeadUsed);
        std::memcpy(Buffer, FHead.data() + FHeadUsed, Count);
        FHeadUsed += Count;
        return static_cast<long long>(Count);
    }
    return base::ReadAll(FFd, Buffer, Size);
}

long long TDescriptorSource::Seek(long long Offset, int Whence) {
    struct stat Info {};
    if (::fstat(FFd, &Info) != 0 || !S_ISREG(Info.st_mode))
        return -1;
    const long long Head = static_cast<long long>(FHead.size());
    long long Position = 0;
    if (Whence == SEEK_SET) {
        Position = Offset;
    } else if (Whence == SEEK_END) {
        Position = static_cast<long long>(Info.st_size) + Offset;
    } else {
        // While head bytes remain, the position is FHeadUsed, since the descriptor already sits
        // past the head.
        const long long Current = FHeadUsed < FHead.size()
                                      ? static_cast<long long>(FHeadUsed)
                                      : static_cast<long long>(::lseek(FFd, 0, SEEK_CUR));
        Position = Current + Offset;
    }
    if (Position < 0)
        return -1;
    // The head stands for the file's first bytes; the descriptor sits after it or further.
    FHeadUsed = static_cast<std::size_t>(std::min(Position, Head));
    if (::lseek(FFd, std::max(Position, Head), SEEK_SET) < 0)
        return -1;
    return Position;
}

bool ReadHead(int Fd, std::size_t Size, std::string& Head) {
    Head.resize(Size);
    const long long Got = base::ReadAll(Fd, Head.data(), Size);
    if (Got < 0) {
        Head.clear();
        return false;
    }
    Head.resize(static_cast<std::size_t>(Got));
    return true;
}

} // namespace harvix::sources
