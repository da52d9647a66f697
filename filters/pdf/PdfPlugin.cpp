// The PDF filter plugin.
#include "ClassFactory.h"
#include "FilterClassIds.h"
#include "PdfText.h"

HARVIX_FILTER_PLUGIN(harvix::filters::PdfFilterClassId, harvix::filters::ExtractPdfText)
