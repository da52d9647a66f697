// The system's interface texts in its one language: the window shows them in boxes and its
// status bar, harvix-extract on standard error. One copy, so the two never drift apart.
#pragma once

namespace harvix::sources {

// inline constexpr gives one definition shared by every file that includes this header. The window
// and harvix-extract therefore print the same bytes. Each is a pointer to a string literal that
// lives for the whole program.
inline constexpr const char* MsgFileInUse =
    "File is in use! Please close the application using the file and try again.";
inline constexpr const char* MsgEnterAddress = "Please enter an address to continue.";
// The compiler joins adjacent literals into one string. The space at the end of each piece keeps
// the words apart, and removing one would run two words together.
inline constexpr const char* MsgWebpageError = "An error occured while trying to access the "
                                               "webpage, please check the address and internet "
                                               "connection.";
inline constexpr const char* MsgSslMissing =
    "SSL libraries are missing! Please install the libraries before loading SSL pages.";
inline constexpr const char* MsgParseError = "An error has occured while parsing the file, "
                                             "please make sure the correct IFilters are "
                                             "installed!";
inline constexpr const char* MsgOfficeX64 =
    "Office X files are currently not supported on a 64bit OS, please convert the file to "
    "Office 2003 format.";
inline constexpr const char* MsgFileNotFound = "File does not exist!";
inline constexpr const char* MsgOpenError = "An error occured while opening the file!";
inline constexpr const char* MsgCreateError = "Error creating file!";

// Starts in lower case and carries no number, so it reads as the continuation of text the caller
// puts before it.
inline constexpr const char* TxtUniqueFound = "unique addresses found";
inline constexpr const char* TxtIdle = "Idle";
inline constexpr const char* TxtDownloading = "Downloading... Please wait";
inline constexpr const char* TxtReading = "Reading contents...";
inline constexpr const char* TxtExtracting = "Extracting e-mail addresses...";
// Names the one language that every text above is written in.
inline constexpr const char* LanguageCode = "EN";

} // namespace harvix::sources
