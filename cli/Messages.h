// The interface texts harvix-extract reports failures with: the same words the window shows.
#pragma once

#include "InterfaceTexts.h"

namespace harvix::cli {

using sources::MsgFileInUse;
using sources::MsgFileNotFound;
using sources::MsgOfficeX64;
using sources::MsgOpenError;
using sources::MsgParseError;
using sources::MsgSslMissing;
using sources::MsgWebpageError;

} // namespace harvix::cli
