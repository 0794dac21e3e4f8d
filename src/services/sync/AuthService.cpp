#include "services/sync/AuthService.h"
