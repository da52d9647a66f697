// An input that is a web address: fetched and saved as Open Webpage does, then read as the
// saved file, which is deleted afterwards.
#pragma once

#include "InputSources.h"

#include <string>

namespace harvix::cli {

// True for an argument that begins with http:// or https:// (any letter case).
bool IsUrlInput(const std::string& Input);

TInputResult ReadUrl(const std::string& Url, TInputText& Text);

} // namespace harvix::cli
