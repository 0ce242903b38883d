/*
 * Adds the two opposite flags to a command and reports after parsing which was given; the command
 * owns the options pointed to.
 */
#include "app/vcd_vector_flags.h"

#include <CLI/CLI.hpp>

namespace korvalen {

VcdVectorFlags::VcdVectorFlags(CLI::App& command)
    : vector_(command.add_flag("--vector")
                  ->description("vcd: add the 8-bit SAMPLE vector, for viewers that read it (GTKWave)")),
      noVector_(command.add_flag("--no-vector")
                    ->description("vcd: the eight wires only, which every reader takes (the default)")
                    ->excludes(vector_)) {}

// The flags exclude each other, so test order is immaterial; nullopt keeps silence distinct from
// --no-vector.
std::optional<VcdVector> VcdVectorFlags::given() const {
    if (vector_->count() > 0) return VcdVector::kIncluded;
    if (noVector_->count() > 0) return VcdVector::kLeftOut;
    return std::nullopt;
}

}  // namespace korvalen
