// Cell notes of a worksheet: the comments part (notes) and the threaded comments part, one
// line per note.
#pragma once

#include "DocumentText.h"
#include "ZipPackage.h"

#include <string>

namespace harvix::filters {

// Notes of a comments part ("comment" elements, text in "t").
void ReadCommentsPart(ZipPackage& Package, const std::string& Name, DocumentText& Text);
// Notes of a threaded comments part ("threadedComment" elements, text in "text").
void ReadThreadedCommentsPart(ZipPackage& Package, const std::string& Name, DocumentText& Text);

} // namespace harvix::filters
