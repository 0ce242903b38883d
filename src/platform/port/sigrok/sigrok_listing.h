#pragma once
// The listing of --port sigrok:? and sigrok:DRIVER:?: each device found, with
// its channels, rates and settings, and the --port that opens it.

#include <string>

#include "platform/port/sigrok_request.h"

namespace korvalen::sigrok {

// Throws OpenError for a driver that does not exist.
[[nodiscard]] std::string listDevices(const SigrokRequest& request);

}  // namespace korvalen::sigrok
