// Reads one command-line input (a file, a URL or "-") the way the window would bring it in.
#pragma once

#include "InputText.h"

#include <string>

namespace harvix::cli {

struct TInputResult {
    bool Ok = false;
    // On failure: the interface text of the failure.
    std::string Message;
    // On failure, when the cause said more: its own words ("HTTP 404 Not Found"). The default
    // lets {Ok, Message} stand for a result without one.
    std::string Detail = {};
};

TInputResult ReadInput(const std::string& Input, TInputText& Text);

} // namespace harvix::cli
