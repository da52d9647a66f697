// Unit Language: the interface texts. They stay empty until SetDefaultLanguage fills them.
#pragma once

#include <QString>

class QWidget;

namespace harvix::shell {

extern QString MsgFileInUse;
extern QString MsgEnterAddress;
extern QString MsgWebpageError;
extern QString MsgSslMissing;
extern QString MsgParseError;
extern QString MsgOfficeX64;
extern QString MsgFileNotFound;
extern QString MsgOpenError;
extern QString MsgCreateError;
extern QString TxtUniqueFound;
extern QString TxtIdle;
extern QString TxtDownloading;
extern QString TxtReading;
extern QString TxtExtracting;
extern QString LanguageCode;

// The file extension of language files (no language file is read yet).
inline constexpr const char* LanguageFileExt = ".lang";

// Fills the texts with the English set and sets the hints of Window's tool buttons, which it
// finds by their object names. Calling it again applies the same texts again.
void SetDefaultLanguage(QWidget* Window);

} // namespace harvix::shell
