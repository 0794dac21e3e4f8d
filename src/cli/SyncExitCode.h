#pragma once

namespace quillbay {

/**
 * The exit codes of quillbay-sync. Zero only when everything asked was done; the others tell a
 * scheduled job what to look at. A run over several workspaces that failed for different
 * reasons ends with `Failed`.
 */
enum class SyncExitCode : int
{
    Done = 0,
    Failed = 1, ///< an operation, or one of the entries of a synchronisation, failed
    Usage = 2, ///< the command line cannot be run as given
    NotLoggedIn = 3, ///< no stored login, or the server refused the login
    ServerUnreachable = 4, ///< the server cannot be reached or did not answer as a sync server
    UnknownWorkspace = 5, ///< the workspace is not on this computer or not on the server
    SyncStopped = 6, ///< the mass-delete guard stopped a synchronisation before it deleted anything
};

constexpr int exitCodeValue(SyncExitCode code)
{
    return static_cast<int>(code);
}

} // namespace quillbay
