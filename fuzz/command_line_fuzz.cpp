// The command line on arbitrary words (the input split at NUL bytes): parsing
// must never crash and refuse only with BadOptions, the one line of exit
// status 2.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    fuzzing::FuzzInput input(data, size);
    std::vector<std::string> words{"korvalen"};
    while (!input.empty()) words.emplace_back(input.until('\0'));
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    try {
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        if (line.command == CommandLine::Command::kPrinted) fuzzing::require(!line.printed.empty());
    } catch (const BadOptions&) {
    }
    return 0;
}
