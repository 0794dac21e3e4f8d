// Runs a fuzz target's entry point once for every file in the folders named on the command line,
// so the normal build (any compiler, no libFuzzer) checks the seeds and the inputs that once broke
// a reader. A violated property aborts, which fails the test and names the input last printed.
//
//   replay DIR...                 every DIR must exist and hold at least one input
//   replay --if-present DIR...    DIRs after the flag may be missing or empty

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Inputs in name order, so a failure is reproducible; hidden files (editor droppings) are skipped.
std::vector<fs::path> inputsIn(const fs::path &folder)
{
    std::vector<fs::path> inputs;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool readFile(const fs::path &path, std::vector<std::uint8_t> &bytes)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

// Returns the number of inputs run, or -1 when the folder is unusable.
long replayFolder(const fs::path &folder, bool required)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        if (required) {
            std::fprintf(stderr, "replay: %s is not a folder\n", folder.string().c_str());
            return -1;
        }
        std::printf("replay: %s: not present, nothing to run\n", folder.string().c_str());
        return 0;
    }
    const std::vector<fs::path> inputs = inputsIn(folder);
    if (inputs.empty() && required) {
        std::fprintf(stderr, "replay: %s holds no inputs\n", folder.string().c_str());
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    for (const fs::path &input : inputs) {
        if (!readFile(input, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", input.string().c_str());
            return -1;
        }
        std::printf("replay: %s (%zu bytes)\n", input.filename().string().c_str(), bytes.size());
        std::fflush(stdout);
        // A copy of exactly the input's size, so a sanitizer sees any read past its end.
        const std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(exact.data(), exact.size());
    }
    std::printf("replay: ran %zu inputs from %s\n", inputs.size(), folder.string().c_str());
    return static_cast<long>(inputs.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR... [--if-present DIR...]\n", argv[0]);
        return 2;
    }
    bool required = true;
    long total = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--if-present") {
            required = false;
            continue;
        }
        const long count = replayFolder(argument, required);
        if (count < 0) {
            return 1;
        }
        total += count;
    }
    std::printf("replay: ran %ld inputs in all\n", total);
    return 0;
}
