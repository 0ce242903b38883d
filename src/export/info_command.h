#pragma once
// `korvalen info [--json] FILE...`: what a capture file holds, one block per
// file, read with the same reader as the load command: its label, the stop
// index, the values (least, greatest, mean, and any outside what the port
// can give), and the timing recorded beside it. A FILE may be a folder,
// which stands for the capture files in it, as for export.

#include <string>
#include <vector>

namespace korvalen {

struct InfoOptions {
    bool json = false;
    std::vector<std::string> files;
};

// 0 when every file was read, 1 when any failed (each reported on stderr
// with the load command's error), 2 with nothing given.
[[nodiscard]] int runInfo(const InfoOptions& options);

}  // namespace korvalen
