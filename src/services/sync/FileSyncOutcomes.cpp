#include "services/sync/FileSyncService.h"

#include <exception>

namespace quillbay {

QCoro::Task<SyncOutcome> FileSyncService::downloadWorkspaceWithOutcome(QString workspaceName)
{
    const bool ownsOutcome = !m_outcomesInSync.contains(workspaceName);
    if (ownsOutcome) {
        m_outcomesInSync.insert(workspaceName, SyncOutcome {});
    }
    std::exception_ptr failure;
    try {
        co_await downloadWorkspace(workspaceName);
    } catch (...) {
        failure = std::current_exception();
    }
    const SyncOutcome outcome = ownsOutcome ? m_outcomesInSync.take(workspaceName) : SyncOutcome {};
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return outcome;
}

QCoro::Task<SyncOutcome> FileSyncService::uploadWorkspaceWithOutcome(QString workspaceName)
{
    const bool ownsOutcome = !m_outcomesInSync.contains(workspaceName);
    if (ownsOutcome) {
        m_outcomesInSync.insert(workspaceName, SyncOutcome {});
    }
    std::exception_ptr failure;
    try {
        co_await uploadWorkspaceAsZip(workspaceName);
    } catch (...) {
        failure = std::current_exception();
    }
    const SyncOutcome outcome = ownsOutcome ? m_outcomesInSync.take(workspaceName) : SyncOutcome {};
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return outcome;
}

void FileSyncService::_noteItemFailure(const QString &workspaceName, const QString &path, const QString &error)
{
    if (const auto running = m_outcomesInSync.find(workspaceName); running != m_outcomesInSync.end()) {
        running->failedItems.append(QStringLiteral("%1: %2").arg(path, error));
    }
}

void FileSyncService::_noteConflictCopy(const QString &workspaceName, const QString &localPath)
{
    if (const auto running = m_outcomesInSync.find(workspaceName); running != m_outcomesInSync.end()) {
        running->conflictCopies.append(localPath);
    }
}

void FileSyncService::_noteStop(const QString &workspaceName, SyncOutcome::Stop stop, const QString &message)
{
    // The first reason is the one that ended the run; what follows from it says nothing new.
    if (const auto running = m_outcomesInSync.find(workspaceName);
        running != m_outcomesInSync.end() && running->stop == SyncOutcome::Stop::None) {
        running->stop = stop;
        running->stopMessage = message;
    }
}

} // namespace quillbay
