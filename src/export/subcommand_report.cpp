#include "export/subcommand_report.h"

#include <cstdio>

#include "platform/terminal_text.h"

namespace korvalen {

void reportProblem(const std::string& message) {
    // Messages name files and devices, whose names may hold any bytes.
    std::fprintf(stderr, "korvalen: %s\n", terminalText(message).c_str());
}

}  // namespace korvalen
