// Text records of a PowerPoint 97-2003 "PowerPoint Document" stream: the text atoms of
// slides, notes and shapes, and "mailto:" hyperlink targets; a chunk per slide and per page of
// notes. Masters and handouts hold only placeholder prompts and are passed over.
#pragma once

#include "DocumentText.h"

#include <cstddef>
#include <cstdint>

namespace harvix::filters {

void ReadPowerPointRecords(const std::uint8_t* Data, std::size_t Size, DocumentText& Text);

} // namespace harvix::filters
