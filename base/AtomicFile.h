// Replaces a file the user owns so that a crash, a full disk or a quota never leaves it half
// written: the new text goes to a fresh file beside it, is flushed to disk and renamed over.
#pragma once

#include <string>
#include <string_view>

namespace harvix::base {

// Returns 0 on success, else the errno of the step that failed; the old file is then untouched
// and no temporary file is left behind. A new file gets mode 0666 less the umask; an existing
// one keeps its mode.
int WriteFileAtomically(const std::string& Path, std::string_view Bytes);

} // namespace harvix::base
