#pragma once

namespace quillbay {

/** Parses the command line, runs the start-up sequence and the event loop; the exit code. */
int runQuillbay(int argc, char *argv[]);

} // namespace quillbay
