#include "UrlInput.h"

#include <strings.h>

namespace harvix::cli {

bool IsUrlInput(const std::string& Input) {
    return strncasecmp(Input.c_str(), "http://", 7) == 0 ||
           strncasecmp(Input.c_str(), "https://", 8) == 0;
}

} // namespace harvix::cli
