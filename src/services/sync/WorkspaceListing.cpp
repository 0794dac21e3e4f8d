#include "services/sync/WorkspaceListing.h"
