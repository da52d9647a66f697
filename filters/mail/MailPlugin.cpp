// The mail filter plugin.
#include "ClassFactory.h"
#include "FilterClassIds.h"
#include "MailReaders.h"

HARVIX_FILTER_PLUGIN(harvix::filters::MailFilterClassId, harvix::filters::ExtractMailFileText)
