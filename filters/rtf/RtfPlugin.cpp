// The RTF filter plugin.
#include "ClassFactory.h"
#include "FilterClassIds.h"
#include "RtfText.h"

HARVIX_FILTER_PLUGIN(harvix::filters::RtfFilterClassId, harvix::filters::ExtractRtfText)
