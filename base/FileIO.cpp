/*
 * Whole-file input and output built on two loops. ReadAll calls read until the buffer is full or
 * the file ends, and WriteAll calls write until no bytes remain. ReadToEnd feeds 64 KiB blocks
 * from ReadAll into a string under a byte limit. ReadFile opens a path, checks that it is a
 * regular file no larger than the limit, then hands the descriptor to ReadToEnd.
 */
#include "FileIO.h"

#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::base {

long long ReadAll(int Fd, void* Buffer, std::size_t Size) {
    auto* Bytes = static_cast<char*>(Buffer);
    std::size_t Done = 0;
    while (Done < Size) {
        const ssize_t Got = ::read(Fd, Bytes + Done, Size - Done);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A read of zero bytes means end of file, so a short count is returned only there.
        if (Got == 0)
            break;
        Done += static_cast<std::size_t>(Got);
    }
    return static_cast<long long>(Done);
}

bool ReadToEnd(int Fd, std::string& Out, std::size_t Limit) {
    char Buffer[1 << 16];
    for (;;) {
        const long long Got = ReadAll(Fd, Buffer, sizeof Buffer);
        if (Got < 0)
            return false;
        if (Got == 0)
            return true;
        // The check comes before the append, so Out never grows past Limit. With Limit 100, 90
        // bytes held and 20 just read, the call fails and appends nothing from this block.
        if (Out.size() + static_cast<std::size_t>(Got) > Limit) {
            errno = EFBIG;
            return false;
        }
        Out.append(Buffer, static_cast<std::size_t>(Got));
    }
}

bool WriteAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t Put = ::write(Fd, Bytes.data(), Bytes.size());
        if (Put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Bytes.remove_prefix(static_cast<std::size_t>(Put));
    }
    return true;
}

bool ReadFile(const std::string& Path, std::string& Out, std::size_t Limit) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the S_ISREG check below
    // then refuses the FIFO.
    UniqueFd Fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!Fd)
        return false;
    struct stat Info {};
    if (::fstat(Fd.Get(), &Info) != 0)
        return false;
    if (!S_ISREG(Info.st_mode)) {
        errno = S_ISDIR(Info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // This check only refuses early. ReadToEnd enforces Limit again in case the file grows while
    // it is read.
    if (static_cast<unsigned long long>(Info.st_size) > Limit) {
        errno = EFBIG;
        return false;
    }
    Out.clear();
    Out.reserve(static_cast<std::size_t>(Info.st_size));
    return ReadToEnd(Fd.Get(), Out, Limit);
}

} // namespace harvix::base
