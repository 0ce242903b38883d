#include "export/subcommand_report.h"

#include <cstdio>

namespace korvalen {

void reportProblem(const std::string& message) {
    std::fprintf(stderr, "korvalen: %s\n", message.c_str());
}

}  // namespace korvalen
