// A broken invariant ends the fuzz run with the input that broke it.
#pragma once

#include <cstdlib>

namespace harvix::test {

inline void Check(bool Condition) {
    if (!Condition)
        std::abort();
}

} // namespace harvix::test
