/*
 * Applies a request's options to an opened device and reports the samplerate and channels that
 * result. configure first collects what can be set through settingsOf, then checks and sets each
 * option through applySetting, and finally reads the rate back and enables the channels. Settings
 * are offered device-wide or on channel groups made up of logic channels, and an option is set
 * everywhere its key is found. Refusals found here are thrown as OpenError, with the possible
 * names or values where they help.
 */
#include "platform/port/sigrok/sigrok_config.h"

#include <algorithm>
#include <cstring>

#include "platform/port/sigrok/sigrok_handles.h"
#include "platform/port/sigrok/sigrok_library.h"
#include "platform/port/sigrok/sigrok_log.h"
#include "platform/port/sigrok/sigrok_values.h"

namespace korvalen::sigrok {
namespace {

// One channel of another type rules the group out, as does a group without channels.
bool holdsLogicChannels(const sr_channel_group* group) {
    if (group->channels == nullptr) return false;
    for (GSList* item = group->channels; item != nullptr; item = item->next) {
        if (static_cast<const sr_channel*>(item->data)->type != SR_CHANNEL_LOGIC) return false;
    }
    return true;
}

void addSettings(const sr_dev_inst* device, const sr_channel_group* group, std::vector<Setting>& settings) {
    const KeyArray keys(sr_dev_options(sr_dev_inst_driver_get(device), device, group));
    if (!keys) return;
    for (guint k = 0; k < keys->len; ++k) {
        const std::uint32_t key = g_array_index(keys.get(), std::uint32_t, k);
        const int capabilities = sr_dev_config_capabilities_list(device, group, key);
        if ((capabilities & SR_CONF_SET) == 0 || endsTheStream(key)) continue;
        // Drops a key that is already held device-wide. Entries from other groups do not count, so
        // a key found on two groups gives two settings, and applySetting sets both.
        if (std::any_of(settings.begin(), settings.end(),
                        [&](const Setting& s) { return s.key == key && !s.group; }))
            continue;
        settings.push_back(
            {key, group, (capabilities & SR_CONF_LIST) != 0, (capabilities & SR_CONF_GET) != 0});
    }
}

std::string where(const Setting& setting) {
    return setting.group == nullptr ? std::string() : std::string(" on ") + setting.group->name;
}

void setOne(sr_dev_inst* device, const Setting& setting, const sr_key_info& info, GVariant* value,
            const std::string& text) {
    // The check against the list gives an error that names the allowed values. When the list
    // cannot be had, the value goes to the driver unchecked and sr_config_set decides.
    if (setting.listable) {
        GVariant* raw = nullptr;
        if (sr_config_list(sr_dev_inst_driver_get(device), device, setting.group, setting.key, &raw) ==
                SR_OK &&
            raw) {
            const Variant listed(raw);
            if (!listAllows(raw, value))
                throw OpenError(std::string(info.id) + " " + text + " is not one of " + listedValues(raw));
        }
    }
    // Cleared right before the call, so that a line logged by earlier work is not taken for the
    // reason of this failure.
    clearLastLogLine();
    const int rc = sr_config_set(device, setting.group, setting.key, value);
    if (rc != SR_OK)
        throw OpenError(failureText("set " + std::string(info.id) + " " + text + where(setting), rc));
}

void checkRate(const sr_dev_inst* device, std::uint64_t hz) {
    // Refuses only when the device's rates are known; otherwise the driver is left to judge the
    // rate.
    const RateChoice rates = ratesOf(device);
    if (rates.known() && !rates.allows(hz))
        throw OpenError("cannot sample at " + rateText(hz) + " (rates: " + describeRates(rates) + ")");
}

void applySetting(sr_dev_inst* device, const std::vector<Setting>& settings, const SigrokOption& option) {
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, option.key.c_str());
    // Comes before the search for targets: addSettings leaves these keys out, so a limit would
    // otherwise be reported as an unknown setting.
    if (info != nullptr && endsTheStream(info->key))
        throw OpenError(option.key + ": a capture streams until it ends, so no limit can be set");
    std::vector<const Setting*> targets;
    for (const Setting& setting : settings) {
        if (info != nullptr && setting.key == info->key) targets.push_back(&setting);
    }
    // Also covers a name libsigrok does not know: a null `info` matches no setting, so past this
    // point `info` can be dereferenced.
    if (targets.empty()) {
        std::string message =
            "no setting " + option.key + " (settings: " + settingNames(settings) + ", " + kChannelsKey;
        const std::string scanNames = keyNames(scanKeysOf(sr_dev_inst_driver_get(device)));
        if (!scanNames.empty()) message += "; when scanning: " + scanNames;
        throw OpenError(message + ")");
    }
    std::string error;
    GVariant* built = valueFor(*info, option.value, error);
    if (built == nullptr) throw OpenError(error);
    // A new GVariant starts with a floating reference, which the first sr_config_set would take
    // over and release. Sinking it here gives `value` a reference of its own, so the same value
    // lasts for every target.
    const Variant value(g_variant_ref_sink(built));
    if (info->key == SR_CONF_SAMPLERATE) checkRate(device, g_variant_get_uint64(value.get()));
    for (const Setting* target : targets) setOne(device, *target, *info, value.get(), option.value);
}

std::uint64_t currentRate(const sr_dev_inst* device) {
    GVariant* raw = nullptr;
    if (sr_config_get(sr_dev_inst_driver_get(device), device, nullptr, SR_CONF_SAMPLERATE, &raw) != SR_OK ||
        !raw)
        throw OpenError("the device does not say its samplerate: give samplerate= (rates: " +
                        describeRates(ratesOf(device)) + ")");
    const Variant value(raw);
    return g_variant_get_uint64(raw);
}

std::vector<AnalyzerChannel> enableChannels(sr_dev_inst* device, const std::string& list) {
    const std::vector<AnalyzerChannel> chosen = [&] {
        try {
            return chooseChannels(channelsOf(device), list);
        } catch (const std::invalid_argument& error) {
            throw OpenError(error.what());
        }
    }();
    // The demo of libsigrok 0.5.2 masks its data by how many channels are
    // enabled, not by which, so there every channel up to the highest one
    // wanted is enabled. Other drivers put each channel at its own bit.
    const bool prefixOnly = std::strcmp(sr_dev_inst_driver_get(device)->name, kDemoDriver) == 0;
    // With indices 5 and 2 chosen on the demo, `highest` is 5 and logic channels 0 to 5 are
    // enabled. The result still holds just the two chosen, in the order typed, and channels not
    // wanted are switched off.
    int highest = 0;
    for (const AnalyzerChannel& channel : chosen) highest = std::max(highest, channel.index);
    for (GSList* item = sr_dev_inst_channels_get(device); item != nullptr; item = item->next) {
        auto* channel = static_cast<sr_channel*>(item->data);
        const bool wanted =
            std::any_of(chosen.begin(), chosen.end(),
                        [&](const AnalyzerChannel& c) { return c.index == channel->index; }) ||
            (prefixOnly && channel->type == SR_CHANNEL_LOGIC && channel->index <= highest);
        clearLastLogLine();
        const int rc = sr_dev_channel_enable(channel, wanted ? TRUE : FALSE);
        if (rc != SR_OK) throw OpenError(failureText(std::string("enable channel ") + channel->name, rc));
    }
    return chosen;
}

}  // namespace

std::vector<Setting> settingsOf(const sr_dev_inst* device) {
    std::vector<Setting> settings;
    // The device-wide pass must come first, since addSettings skips a group's key only when the
    // device-wide entry is already in the list.
    addSettings(device, nullptr, settings);
    for (GSList* item = sr_dev_inst_channel_groups_get(device); item != nullptr; item = item->next) {
        const auto* group = static_cast<const sr_channel_group*>(item->data);
        if (holdsLogicChannels(group)) addSettings(device, group, settings);
    }
    return settings;
}

std::string settingNames(const std::vector<Setting>& settings) {
    // A key present on several groups is named once, where it first appears.
    std::vector<std::uint32_t> keys;
    for (const Setting& setting : settings) {
        if (std::find(keys.begin(), keys.end(), setting.key) == keys.end()) keys.push_back(setting.key);
    }
    return keyNames(keys);
}

Configured configure(sr_dev_inst* device, const SigrokRequest& request,
                     const std::set<std::string>& scanKeys) {
    const std::vector<Setting> settings = settingsOf(device);
    Configured configured;
    std::string channels;
    // Settings take effect in the order given, but channels= is only remembered, the last one
    // winning, until all others are set. Without it the empty string selects the default channels.
    // Keys in scanKeys are passed over rather than set on the device.
    for (const SigrokOption& option : request.options) {
        if (option.key == kChannelsKey) {
            channels = option.value;
        } else if (!scanKeys.contains(option.key)) {
            applySetting(device, settings, option);
        }
    }
    // Read after the loop, so it reflects a samplerate= option as the device reports it, not as it
    // was typed.
    configured.rateHz = currentRate(device);
    configured.channels = enableChannels(device, channels);
    return configured;
}

}  // namespace korvalen::sigrok
