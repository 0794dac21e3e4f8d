#pragma once

namespace quillbay {

/** quillbay-sync: reads the command line, runs the command, and gives the exit code. */
int runQuillbaySync(int argc, char *argv[]);

} // namespace quillbay
