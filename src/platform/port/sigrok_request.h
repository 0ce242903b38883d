#pragma once
// What follows "sigrok" in --port: a libsigrok driver and the settings of its
// device, parsed without libsigrok so that a malformed request is refused before
// anything is loaded.
//
//   sigrok                       the first device with logic channels found by a scan
//   sigrok:?                     list the devices found, with their drivers and rates
//   sigrok:DRIVER                the first device of that driver
//   sigrok:DRIVER:?              list that driver's devices with their settings
//   sigrok:DRIVER:KEY=VALUE,...  with settings, e.g. samplerate=1m,channels=D0-D7,pattern=incremental
//
// A comma item without "=" continues the value before it, so that a channel
// list reads naturally: channels=D0,D2,D4-D7,samplerate=1m.

#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

struct SigrokOption {
    std::string key;
    std::string value;
    friend bool operator==(const SigrokOption&, const SigrokOption&) = default;
};

struct SigrokRequest {
    std::string driver;                 // empty: scan for a device
    std::vector<SigrokOption> options;  // in the order given, each key once
    bool listing = false;               // "?": list instead of opening
};

// `text` is what follows "sigrok:" (empty for a bare "sigrok"). Throws
// std::invalid_argument with the reason, without the "--port" prefix.
[[nodiscard]] SigrokRequest parseSigrokRequest(std::string_view text);

}  // namespace korvalen
