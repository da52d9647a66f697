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

inline constexpr const char* MsgFileInUse =
    "File is in use! Please close the application using the file and try again.";
inline constexpr const char* MsgOfficeX64 =
    "Office X files are currently not supported on a 64bit OS, please convert the file to "
    "Office 2003 format.";
inline constexpr const char* MsgParseError = "An error has occured while parsing the file, "
                                             "please make sure the correct IFilters are "
                                             "installed!";

} // namespace harvix::cli
