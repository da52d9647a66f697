// The one owner of a file descriptor: closes it exactly once, moves but never copies.
#pragma once

#include <utility>

namespace harvix::base {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int Fd) : Fd(Fd) {}
    UniqueFd(UniqueFd&& Other) noexcept : Fd(std::exchange(Other.Fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& Other) noexcept {
        if (this != &Other)
            Reset(std::exchange(Other.Fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    explicit operator bool() const { return Valid(); }
    int Release() { return std::exchange(Fd, -1); }
    // Closes what is held and takes NewFd; the result of close() is reported for callers that
    // must know the data reached the file (a write's last chance to fail).
    int Reset(int NewFd = -1);

private:
    int Fd = -1;
};

} // namespace harvix::base
