#pragma once
// The entries of a zip archive (a sigrok session file), for the tests that
// look inside what an export wrote.

#include <string>
#include <vector>

namespace korvalen::testing {

struct Entry {
    std::string name;
    std::string bytes;
};

// The entries in archive order; a test failure and none when the bytes are no zip.
[[nodiscard]] std::vector<Entry> unzip(const std::string& zipBytes);

}  // namespace korvalen::testing
