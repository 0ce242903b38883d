#pragma once
// --vector and --no-vector, which export and capture take alike.

#include <optional>

#include "export/vcd_writer.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace korvalen {

class VcdVectorFlags {
public:
    // Adds both flags to `command`, the one excluding the other.
    explicit VcdVectorFlags(CLI::App& command);

    // After parsing: which of the two was given, if either.
    [[nodiscard]] std::optional<VcdVector> given() const;

private:
    CLI::Option* vector_;
    CLI::Option* noVector_;
};

}  // namespace korvalen
