#pragma once
// Settings of an open device, as --port gives them: each turned into its key's own
// type and set where the device takes it (device-wide, or on the channel
// groups that hold its logic channels, as the demo's pattern), the rate held
// against the device's list, and exactly the chosen channels enabled.

#include <libsigrok/libsigrok.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/port/sigrok/channel_map.h"
#include "platform/port/sigrok_request.h"

namespace korvalen::sigrok {

// A setting the device offers: its key, and the channel group it belongs to
// (nullptr: device-wide).
struct Setting {
    std::uint32_t key = 0;
    const sr_channel_group* group = nullptr;
    bool listable = false;
    bool readable = false;
};

// What can be set, the limits and the continuous switch left out: a capture
// streams until it ends.
[[nodiscard]] std::vector<Setting> settingsOf(const sr_dev_inst* device);
[[nodiscard]] std::string settingNames(const std::vector<Setting>& settings);

struct Configured {
    std::uint64_t rateHz = 0;
    std::vector<AnalyzerChannel> channels;  // for bits 0, 1, ...
};

// `scanKeys` are the options the scan took already. Throws OpenError.
[[nodiscard]] Configured configure(sr_dev_inst* device, const SigrokRequest& request,
                                   const std::set<std::string>& scanKeys);

inline constexpr const char* kChannelsKey = "channels";

}  // namespace korvalen::sigrok
