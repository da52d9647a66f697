// The interface texts harvix-extract reports failures with: the same words the window shows.
#pragma once

namespace harvix::cli {

inline constexpr const char* MsgFileNotFound = "File does not exist!";
inline constexpr const char* MsgOpenError = "An error occured while opening the file!";
inline constexpr const char* MsgWebpageError = "An error occured while trying to access the "
                                               "webpage, please check the address and internet "
                                               "connection.";
inline constexpr const char* MsgSslMissing =
    "SSL libraries are missing! Please install the libraries before loading SSL pages.";

} // namespace harvix::cli
