// The document reader's work: find the filter registered for the file's extension, load it
// in-process, pull the text chunk by chunk and write it into a stream in one piece.
#pragma once

#include "MemoryStream.h"

#include <string>

namespace harvix {

// True when the filter delivered its chunks to the end: the text (possibly empty) has been
// written into Stream as UTF-8, nothing else. False when no text was written. Enters and
// leaves a COM apartment on the calling thread. Never throws.
bool ReadDocument(const std::string& FileName, TStream& Stream);

// For callers without a window (harvix-extract): the text, or false.
bool ReadDocumentText(const std::string& FileName, std::string& Text);

// After this many error results in a row from GetChunk or GetText the read fails.
inline constexpr int MaxFilterErrorsInRow = 1000;

} // namespace harvix
