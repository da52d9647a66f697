// The document reader's work: find the filter registered for the file's extension, load it
// in-process and pull the text chunk by chunk, either into a stream in one piece (the window)
// or chunk by chunk to a caller that scans as the text comes (harvix-extract).
#pragma once

#include "MemoryStream.h"

#include <functional>
#include <string>
#include <string_view>

namespace harvix::sources {

// How a read ended. Detail says why it failed, for a message beside the interface text;
// empty on success.
struct TDocumentRead {
    bool Ok = false;
    std::string Detail;
};

// Ok when the filter delivered its chunks to the end: the text (possibly empty) has been
// written into Stream as UTF-8, nothing else. Not Ok when no text was written. Enters and
// leaves a COM apartment on the calling thread. Never throws. FileName is the file's bytes.
TDocumentRead ReadDocument(const std::string& FileName, TStream& Stream);

// For callers without a window: the whole text, or false.
bool ReadDocumentText(const std::string& FileName, std::string& Text);

// Takes the next piece of text (UTF-8, not empty); false stops the read, which then fails.
using TDocumentChunkSink = std::function<bool(std::string_view Text)>;

// Reads FileName through its filter and hands the text to Sink as it comes, one filter chunk
// at a time (a chunk of many megabytes is handed on at a line end). The pieces joined with
// nothing between are the text ReadDocument writes; memory holds a few chunks, not the
// document. Pieces handed on before a failure stay handed on: the caller decides what a failed
// read's text is worth. A file that is not a regular file (a FIFO, a device) is refused before
// any filter opens it. Never throws; what Sink throws fails the read.
TDocumentRead ReadDocumentChunks(const std::string& FileName, const TDocumentChunkSink& Sink);

// After this many error results in a row from GetChunk or GetText the read fails.
inline constexpr int MaxFilterErrorsInRow = 1000;

} // namespace harvix::sources
