#include "services/sync/FileSyncService.h"

namespace quillbay {

// Placeholder until the record of the agreed server state is built: it keeps nothing.
void FileSyncService::_recordConfirmed(const QString &, const ConfirmedChange &)
{
}

} // namespace quillbay
