// Plain files as the source view shows them: the whole file decoded to UTF-8 by the shared
// plain-text decoder, with LF line breaks. The text ends at its first NUL (byte, or UTF-16
// unit). CR LF, lone CR and lone LF all become one line break.
#pragma once

#include <string>

namespace harvix::sources {

// Decodes in place: Bytes becomes the view text.
void DecodeViewText(std::string& Bytes);

// Reads the whole file, holding a shared lock so that no cooperating writer changes it
// meanwhile, and decodes it. Throws std::runtime_error when it cannot be opened or read, or
// is no regular file (a device or pipe).
std::string LoadPlainFile(const std::string& Path);

} // namespace harvix::sources
