// The interface texts harvix-extract reports failures with: the same words the window shows.
#pragma once

#include "InterfaceTexts.h"

namespace harvix::cli {

using texts::MsgFileInUse;
using texts::MsgFileNotFound;
using texts::MsgOfficeX64;
using texts::MsgOpenError;
using texts::MsgParseError;
using texts::MsgSslMissing;
using texts::MsgWebpageError;

} // namespace harvix::cli
