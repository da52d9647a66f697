// The interface texts harvix-extract reports failures with: the same words the window shows.
#pragma once

namespace harvix::cli {

inline constexpr const char* MsgFileNotFound = "File does not exist!";
inline constexpr const char* MsgOpenError = "An error occured while opening the file!";

} // namespace harvix::cli
