#pragma once
// Chooses and opens the port backend named by --port, and settles what stands
// in for the firmware's record of the first parallel port (the word at 40h:8).
//
//   auto            direct if a first port is known and access is granted,
//                   else ppdev if /dev/parport0 can be claimed, else a logic
//                   analyzer that libsigrok finds, else sim:demo
//   direct[:ADDR]   inb/outb at ADDR (default: the first port's base)
//   ppdev[:DEVICE]  /dev/parportN (default /dev/parport0; a bare N means /dev/parportN)
//   sim[:SOURCE][@RATE]  the simulated port; SOURCE idle | ramp | demo (default) | file:PATH;
//                   RATE (150k, 1M) paces it to that many samples a second
//   sigrok[:...]    a logic analyzer through libsigrok (sigrok_request.h)
//
// The firmware word is --port-base when given; else, with a simulated port or
// a logic analyzer, 0x378; else the port direct:ADDR names; else the
// machine's record; else 0.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/port/kernel_paths.h"
#include "platform/port/line_source.h"
#include "platform/port/port_address.h"
#include "platform/port/port_io.h"
#include "platform/port/sigrok_glue.h"
#include "platform/port/sigrok_request.h"

namespace korvalen {

inline constexpr std::uint16_t kSimulatedPortWord = 0x378;

enum class PortKind { kAuto, kDirect, kPpdev, kSimulated, kSigrok };

struct PortRequest {
    PortKind kind = PortKind::kAuto;
    std::optional<std::uint16_t> address;  // direct:ADDR
    std::filesystem::path device;          // ppdev:DEVICE; empty: /dev/parport0
    LineSourceRequest source;              // sim:SOURCE
    double pacedRateHz = 0;                // sim...@RATE; 0: as fast as the loop runs
    SigrokRequest sigrok;                  // sigrok:...
};

// Throws std::invalid_argument with a one-line message for a malformed request.
[[nodiscard]] PortRequest parsePortRequest(std::string_view text);

struct PortSelection {
    std::unique_ptr<PortIo> port;
    std::uint16_t firmwareWord = 0;
    // With auto: one line saying which backend was chosen and why, for stderr.
    std::string notice;
};

// A malformed request, --port-base differing from direct:ADDR, a sim:file
// capture that cannot be replayed, or a logic analyzer that cannot be opened
// as asked throws std::invalid_argument; a port backend asked for by name
// that cannot be opened throws std::runtime_error with the reason. `sigrok`
// gives the libsigrok glue when a logic analyzer is asked for or looked for;
// the first form takes the program's own (its module, loaded then).
[[nodiscard]] PortSelection openPort(const std::string& request, std::optional<std::uint16_t> portBaseOption);
[[nodiscard]] PortSelection openPort(const PortRequest& request, std::optional<std::uint16_t> portBaseOption,
                                     const KernelPaths& paths, SigrokProvider sigrok);

}  // namespace korvalen
