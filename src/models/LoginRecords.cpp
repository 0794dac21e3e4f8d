#include "models/LoginRecords.h"
