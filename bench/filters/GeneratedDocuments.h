// Documents made for the benchmark from generated text: a plain PDF written by hand and a
// large Word package.
#pragma once

#include <cstddef>
#include <string>

namespace harvix::bench {

// A PDF of Pages pages, LinesPerPage lines of text each (Helvetica, no compression).
void WritePdf(const std::string& Path, int Pages, int LinesPerPage);

// A .docx whose compressed size reaches about TargetBytes; returns the document XML's size.
std::size_t WriteDocx(const std::string& Path, std::size_t TargetBytes);

} // namespace harvix::bench
