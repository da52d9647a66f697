// The EPUB filter plugin.
#include "ClassFactory.h"
#include "EpubText.h"
#include "FilterClassIds.h"

HARVIX_FILTER_PLUGIN(harvix::filters::EpubFilterClassId, harvix::filters::ExtractEpubText)
