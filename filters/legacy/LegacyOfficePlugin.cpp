// The legacy Office filter plugin.
#include "ClassFactory.h"
#include "FilterClassIds.h"
#include "LegacyOfficeText.h"

HARVIX_FILTER_PLUGIN(harvix::filters::LegacyOfficeFilterClassId,
                     harvix::filters::ExtractLegacyOfficeText)
