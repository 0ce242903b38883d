#pragma once
// Selects the concrete port backend once, so that a capture loop written as a
// template runs with inlined port accesses instead of a virtual call each.
// A port of any other type (a test fake) runs through the virtual interface.

#include <utility>

#include "platform/port/port_io.h"

namespace korvalen {

template <class Function>
decltype(auto) withConcretePort(PortIo& port, Function&& function) {
    // The port backends add themselves here as they are written.
    return std::forward<Function>(function)(port);
}

}  // namespace korvalen
