// The OpenDocument filter plugin.
#include "ClassFactory.h"
#include "FilterClassIds.h"
#include "OdfText.h"

HARVIX_FILTER_PLUGIN(harvix::filters::OpenDocumentFilterClassId, harvix::filters::ExtractOdfText)
