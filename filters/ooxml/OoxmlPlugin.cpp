// The Office Open XML filter plugin.
#include "ClassFactory.h"
#include "FilterClassIds.h"
#include "OoxmlText.h"

HARVIX_FILTER_PLUGIN(harvix::filters::OoxmlFilterClassId, harvix::filters::ExtractOoxmlText)
