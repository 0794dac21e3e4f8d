#pragma once

namespace quillbayserver {

/** Runs one command of quillbay-server (serve, add-user, --help, --version); the exit code. */
int runCommandLine(int argc, char **argv);

} // namespace quillbayserver
