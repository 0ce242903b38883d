#pragma once
// Selects the concrete port backend once, so that a capture loop written as a
// template runs with inlined port accesses instead of a virtual call each.
// A port of any other type (a test fake) runs through the virtual interface.

#include <utility>

#include "platform/port/analyzer_port.h"
#include "platform/port/direct_port.h"
#include "platform/port/null_port.h"
#include "platform/port/port_io.h"
#include "platform/port/ppdev_port.h"
#include "platform/port/simulated_port.h"

namespace korvalen {

template <class Function>
decltype(auto) withConcretePort(PortIo& port, Function&& function) {
    if (auto* simulated = dynamic_cast<SimulatedPort*>(&port))
        return std::forward<Function>(function)(*simulated);
    if (auto* direct = dynamic_cast<DirectPort*>(&port)) return std::forward<Function>(function)(*direct);
    if (auto* ppdev = dynamic_cast<PpdevPort*>(&port)) return std::forward<Function>(function)(*ppdev);
    if (auto* analyzer = dynamic_cast<AnalyzerPort*>(&port))
        return std::forward<Function>(function)(*analyzer);
    if (auto* null = dynamic_cast<NullPort*>(&port)) return std::forward<Function>(function)(*null);
    return std::forward<Function>(function)(port);
}

}  // namespace korvalen
