/*
 * Sets up the simulated port and describes it; the port owns its line source, which must not be
 * null, as describe() calls it.
 */
#include "platform/port/simulated_port.h"

#include "platform/port/port_address.h"

namespace korvalen {

SimulatedPort::SimulatedPort(std::uint16_t base, std::unique_ptr<LineSource> source)
    : registers_(base), source_(std::move(source)) {}

std::string SimulatedPort::describe() const {
    return "simulated port at " + formatPortAddress(registers_.base()) + ", " + source_->describe() +
           " source";
}

}  // namespace korvalen
