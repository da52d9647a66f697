// Whole reads and writes over a descriptor: they retry on EINTR and carry on after short reads
// and writes, so no caller writes that loop again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvix::base {

// Reads up to Size bytes; fewer only at the end of the file. -1 with errno set on failure.
long long ReadAll(int Fd, void* Buffer, std::size_t Size);

// Appends everything left in Fd to Out, failing (false, errno set) past Limit bytes with
// errno EFBIG so a device that never ends cannot exhaust memory.
bool ReadToEnd(int Fd, std::string& Out, std::size_t Limit);

// Writes every byte; false with errno set when the descriptor refuses some.
bool WriteAll(int Fd, std::string_view Bytes);

// Reads a whole regular file; false with errno set otherwise.
bool ReadFile(const std::string& Path, std::string& Out, std::size_t Limit);

} // namespace harvix::base
