#include "InputSources.h"

#include "Messages.h"
#include "UrlInput.h"

#include <filesystem>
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

} // namespace

TInputResult ReadInput(const std::string& Input, TInputText& Text) {
    if (Input == "-")
        return ReadStandardInput(Text);
    if (IsUrlInput(Input))
        return ReadUrl(Input, Text);
    std::error_code Error;
    if (!std::filesystem::exists(Input, Error))
        return {false, MsgFileNotFound};
    return ReadPlainFile(Input, Text);
}

} // namespace harvix::cli
