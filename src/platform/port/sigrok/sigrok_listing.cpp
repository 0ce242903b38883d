/*
 * Builds the text that lists devices for the user. listDevices() starts libsigrok, scans the named
 * driver or all logic drivers, and has describeDevice() open each device, read its rates and
 * settings and close it again. A device that cannot be opened still gets its name, its channels
 * and the reason. Only the finished text leaves: the Library is local, so libsigrok ends with the
 * call and no device pointer may outlive it.
 */
#include "platform/port/sigrok/sigrok_listing.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/port/sigrok/channel_map.h"
#include "platform/port/sigrok/sigrok_config.h"
#include "platform/port/sigrok/sigrok_handles.h"
#include "platform/port/sigrok/sigrok_library.h"
#include "platform/port/sigrok/sigrok_log.h"
#include "platform/port/sigrok/sigrok_values.h"
#include "platform/terminal_text.h"

namespace korvalen::sigrok {
namespace {

// The getters need a matching type, hence the tests. Other types fall back to GLib's own notation,
// whose allocated text takeText() frees. The caller keeps ownership of the value.
std::string valueText(GVariant* value) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return g_variant_get_string(value, nullptr);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64))
        return std::to_string(g_variant_get_uint64(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        return g_variant_get_boolean(value) ? "on" : "off";
    return takeText(g_variant_print(value, FALSE));
}

std::string settingLine(const sr_dev_inst* device, const Setting& setting) {
    const sr_key_info* info = sr_key_info_get(SR_KEY_CONFIG, setting.key);
    std::string line = std::string("  ") + (info != nullptr ? info->id : "?");
    if (setting.group != nullptr) line += std::string(" (on ") + setting.group->name + ")";
    const sr_dev_driver* driver = sr_dev_inst_driver_get(device);
    GVariant* raw = nullptr;
    // The value is wrapped only after both SR_OK and a non-null pointer. A setting that cannot be
    // listed loses just this part of its line.
    if (setting.listable && sr_config_list(driver, device, setting.group, setting.key, &raw) == SR_OK &&
        raw) {
        const Variant listed(raw);
        line += ": " + listedValues(raw);
    }
    // Cleared because it still holds the pointer that `listed` has released.
    raw = nullptr;
    if (setting.readable && sr_config_get(driver, device, setting.group, setting.key, &raw) == SR_OK && raw) {
        const Variant current(raw);
        line += " (now " + valueText(raw) + ")";
    }
    return line + "\n";
}

std::string channelLine(const sr_dev_inst* device) {
    std::vector<AnalyzerChannel> logic;
    std::vector<AnalyzerChannel> other;
    for (const AnalyzerChannel& channel : channelsOf(device))
        (channel.logic ? logic : other).push_back(channel);
    // Sorted by index, as the device's list need not be in that order; the other channels keep the
    // order in which they came.
    std::sort(logic.begin(), logic.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    std::string line = "  channels: " + channelNames(logic) + " (logic)";
    if (!other.empty()) line += ", " + channelNames(other) + " (not logic)";
    return line + "\n";
}

std::string describeDevice(sr_dev_driver* driver, sr_dev_inst* device) {
    std::string text = std::string(driver->name) + ": " + deviceName(device) + "\n" + channelLine(device);
    // Keeps a message about an earlier device out of this one's failure text.
    clearLastLogLine();
    const int rc = sr_dev_open(device);
    if (rc != SR_OK) return text + "  " + failureText("cannot be opened", rc) + "\n";
    const RateChoice rates = ratesOf(device);
    text += "  samplerate: " + describeRates(rates);
    GVariant* raw = nullptr;
    if (sr_config_get(driver, device, nullptr, SR_CONF_SAMPLERATE, &raw) == SR_OK && raw) {
        const Variant current(raw);
        // libsigrok defines the samplerate as a UINT64, so it is read without a type test.
        text += " (now " + rateText(g_variant_get_uint64(raw)) + ")";
    }
    text += "\n";
    for (const Setting& setting : settingsOf(device)) {
        // The rate has its own line above, so it is left out here.
        if (setting.key != SR_CONF_SAMPLERATE) text += settingLine(device, setting);
    }
    sr_dev_close(device);
    const char* connection = sr_dev_inst_connid_get(device);
    text += std::string("  --port sigrok:") + driver->name;
    // The connection is added only when there is one: a demo device without it gives "--port
    // sigrok:demo", while connection 3.5 adds ":conn=3.5".
    if (connection != nullptr && *connection != '\0') text += ":conn=" + terminalText(connection);
    return text + "\n";
}

}  // namespace

std::string listDevices(const SigrokRequest& request) {
    Library library;
    const std::vector<sr_dev_driver*> drivers = request.driver.empty()
                                                    ? library.logicDrivers(Library::Drivers::kAll)
                                                    : std::vector{library.driver(request.driver)};
    std::string text;
    for (sr_dev_driver* driver : drivers) {
        std::set<std::string> scanKeys;
        // Scanned without options, so scanKeys stays empty and only fills the parameter.
        for (sr_dev_inst* device : scanLogicDevices(driver, {}, scanKeys))
            text += describeDevice(driver, device);
    }
    // describeDevice() returns at least a name line, so empty text means that no device was found.
    if (text.empty())
        text =
            request.driver.empty() ? "no logic analyzer found\n" : "no " + request.driver + " device found\n";
    return text;
}

}  // namespace korvalen::sigrok
