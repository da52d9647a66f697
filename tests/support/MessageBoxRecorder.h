// Records every message box shown while it lives, instead of showing it; the records are the
// recorder's elements, in the order the boxes came.
#pragma once

#include "MessageBox.h"
#include "PlatformTestHooks.h"

#include <vector>

namespace harvix::test {

class TMessageBoxRecorder : public std::vector<platform::TMessageBoxRecord> {
public:
    TMessageBoxRecorder() {
        platform::SetMessageBoxInterceptor(
            [this](const platform::TMessageBoxRecord& Box) { push_back(Box); });
    }
    ~TMessageBoxRecorder() { platform::SetMessageBoxInterceptor({}); }
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;
};

} // namespace harvix::test
