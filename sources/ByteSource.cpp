/*
 * Reads from a descriptor after first replaying a head of bytes already read from it. A caller can
 * look at the start of a stream and still pass all of it on.
 */
#include "ByteSource.h"

#include "FileIO.h"

#include <algorithm>
#include <cstring>

namespace harvix {

long long TDescriptorSource::Read(char* Buffer, std::size_t Size) {
    // A read never mixes head and descriptor bytes. For example, 10 head bytes and Size 4096
    // return 10; the next call reads the descriptor.
    if (FHeadUsed < FHead.size()) {
        const std::size_t Count = std::min(Size, FHead.size() - FHeadUsed);
        std::memcpy(Buffer, FHead.data() + FHeadUsed, Count);
        FHeadUsed += Count;
        return static_cast<long long>(Count);
    }
    return base::ReadAll(FFd, Buffer, Size);
}

bool ReadHead(int Fd, std::size_t Size, std::string& Head) {
    Head.resize(Size);
    const long long Got = base::ReadAll(Fd, Head.data(), Size);
    if (Got < 0) {
        Head.clear();
        return false;
    }
    // A short file gives a shorter head. On a read error the head is emptied instead.
    Head.resize(static_cast<std::size_t>(Got));
    return true;
}

} // namespace harvix
