#include "services/sync/FileSyncService.h"
