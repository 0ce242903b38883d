#pragma once
// A sigrok session file for PulseView and sigrok-cli: a zip holding
// "version" (2), "metadata" (one device of eight probes named after the
// pins, the sample rate) and "logic-1-1" (one byte per sample, probe n in
// bit n - 1), the layout sigrok's own tools write.

#include <cstdint>
#include <string>

namespace korvalen {

class OrderedCapture;

// The rate as the metadata gives it: in the largest of Hz, kHz, MHz, GHz that
// keeps it a whole number ("100 kHz", "187342 Hz"), so that it reads back exactly.
[[nodiscard]] std::string sigrokRateText(std::uint64_t sampleRateHz);

// The whole zip. Raises ExportError when the zip library fails.
[[nodiscard]] std::string sigrokSessionFile(const OrderedCapture& capture, std::uint64_t sampleRateHz);

}  // namespace korvalen
