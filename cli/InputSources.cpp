/*
 * Turns one command-line input into text. "-" reads standard input, and URLs go to ReadUrl. A
 * local file must exist and must pass the extension check on a 64-bit system and the lock check;
 * it is then read either through the document reader or as plain text. Failures come back as the
 * window's interface text, with the reader's detail in parentheses for documents.
 */
#include "InputSources.h"

#include "FileExtensions.h"
#include "FileLock.h"
#include "Messages.h"
#include "OSInfo.h"
#include "ReadDocument.h"
#include "UrlInput.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace harvix::cli {

namespace {

TInputResult ReadStandardInput(TInputText& Text) {
    if (!Text.LoadDescriptor(STDIN_FILENO))
        return {false, MsgOpenError};
    return {true, {}};
}

TInputResult ReadPlainFile(const std::string& Path, TInputText& Text) {
    if (!Text.LoadFile(Path))
        return {false, MsgOpenError};
    return {true, {}};
}

// PDF and Office documents: the window's document reader, run on this thread.
TInputResult ReadDocumentFile(const std::string& Path, TInputText& Text) {
    std::string Document;
    // The callback returns true for every piece, so the whole document is gathered into one string
    // before decoding.
    const TDocumentRead Read = ReadDocumentChunks(Path, [&Document](std::string_view Piece) {
        Document.append(Piece);
        return true;
    });
    if (!Read.Ok)
        return {false, std::string(MsgParseError) + " (" + Read.Detail + ")"};
    Text.Assign(std::move(Document));
    return {true, {}};
}

} // namespace

TInputResult ReadInput(const std::string& Input, TInputText& Text) {
    if (Input == "-")
        return ReadStandardInput(Text);
    if (IsUrlInput(Input))
        return ReadUrl(Input, Text);
    std::error_code Error;
    // An error inside exists, such as a folder that cannot be searched, makes it return false, so
    // it is also reported as not found.
    if (!std::filesystem::exists(Input, Error))
        return {false, MsgFileNotFound};
    const std::string Extension = ExtractFileExt(Input);
    try {
        // Is64BitOS can throw runtime_error; its text becomes the failure message.
        if (IsOfficeXExtension(Extension) && TOSInfo::Is64BitOS())
            return {false, MsgOfficeX64};
    } catch (const std::runtime_error& Failure) {
        return {false, Failure.what()};
    }
    if (IsFileLocked(Input))
        return {false, MsgFileInUse};
    // The document check runs on the same extension as the 64-bit check; any other file is read as
    // plain text.
    if (IsDocumentExtension(Extension))
        return ReadDocumentFile(Input, Text);
    return ReadPlainFile(Input, Text);
}

} // namespace harvix::cli
