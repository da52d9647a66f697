#include "UniqueFd.h"

#include <unistd.h>

namespace harvix::base {

int UniqueFd::Reset(int NewFd) {
    int Result = 0;
    if (Fd >= 0)
        Result = ::close(Fd); // not retried on EINTR: Linux has released the descriptor already
    Fd = NewFd;
    return Result;
}

} // namespace harvix::base
