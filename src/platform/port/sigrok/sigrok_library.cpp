/*
 * Starts and ends libsigrok, finds and initialises its drivers, and scans them for devices with
 * logic channels. A Library has to exist first, since its context is what drivers are listed from
 * and initialised in; driver() or logicDrivers() then yields initialised drivers, which
 * scanLogicDevices() needs. The scan turns the matching --port options into libsigrok's own values
 * and reports their keys, so that the caller can tell them from settings for the open device.
 * Failures surface as OpenError, often with the last log line as the reason, which is why that
 * line is cleared before calls that may fail.
 */
#include "platform/port/sigrok/sigrok_library.h"

#include <algorithm>
#include <cstring>

#include "platform/port/sigrok/sigrok_handles.h"
#include "platform/port/sigrok/sigrok_log.h"
#include "platform/port/sigrok/sigrok_values.h"
#include "platform/terminal_text.h"

namespace korvalen::sigrok {
namespace {

// Takes over the array and frees it on return, after the keys are copied out. NULL, which
// libsigrok returns for no options, gives an empty vector.
std::vector<std::uint32_t> keysOf(GArray* array) {
    const KeyArray owned(array);
    std::vector<std::uint32_t> keys;
    if (array == nullptr) return keys;
    for (guint k = 0; k < array->len; ++k) keys.push_back(g_array_index(array, std::uint32_t, k));
    return keys;
}

// The kinds of device a driver drives (logic analyzer, oscilloscope ...).
bool drives(const sr_dev_driver* driver, std::uint32_t kind) {
    // Without a device or channel group libsigrok answers for the driver itself, so this works
    // before any scan.
    const std::vector<std::uint32_t> keys = keysOf(sr_dev_options(driver, nullptr, nullptr));
    return std::find(keys.begin(), keys.end(), kind) != keys.end();
}

bool drivesLogicAnalyzers(const sr_dev_driver* driver) {
    return drives(driver, SR_CONF_LOGIC_ANALYZER);
}

// Counts the insertions, deletions and replacements that turn one name into the other, keeping a
// single row of the usual table. For "ab" and "b" the row starts as 0 1, becomes 1 1 after 'a' and
// 2 1 after 'b', so the distance is 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The value from the row before, saved ahead of being overwritten: it is the diagonal
            // neighbour of the next column.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// libsigrok 0.5.2's demo writes past its sample buffer when a sample unit
// does not divide it evenly (with pattern=incremental, 56 logic channels and
// more crash the program), and builds its channel list in quadratic time.
// Up to two bytes a unit it is sound, which is all eight bits need.
constexpr std::int32_t kDemoMostLogicChannels = 16;

// Applies to the demo's channel count alone and lets other drivers and keys pass. The type is
// tested first because g_variant_get_int32() requires an INT32. A count of 16 passes; 0 and 17
// throw.
void checkScanValue(const sr_dev_driver* driver, const sr_key_info& info, GVariant* value) {
    if (std::strcmp(driver->name, kDemoDriver) != 0 || info.key != SR_CONF_NUM_LOGIC_CHANNELS ||
        !g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
        return;
    const std::int32_t count = g_variant_get_int32(value);
    if (count < 1 || count > kDemoMostLogicChannels)
        throw OpenError(std::string(info.id) + " " + std::to_string(count) + ": the demo takes 1 to " +
                        std::to_string(kDemoMostLogicChannels));
}

// The scan options as libsigrok takes them: a list of sr_config, each value
// of its key's own type. The caller keeps the values alive.
struct ScanOptions {
    // Three layers that point into each other: list nodes point to elements of configs, whose data
    // pointers are owned by values. All three must stay in place until the scan returns.
    std::vector<sr_config> configs;
    std::vector<Variant> values;
    List list;
};

void buildScanOptions(sr_dev_driver* driver, const std::vector<SigrokOption>& options, ScanOptions& scan,
                      std::set<std::string>& scanKeys) {
    const std::vector<std::uint32_t> accepted = scanKeysOf(driver);
    scan.configs.reserve(options.size());
    for (const SigrokOption& option : options) {
        const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, option.key.c_str());
        // An option this driver does not take at scan time is no error here. It stays out of
        // scanKeys, which leaves it to the caller.
        if (info == nullptr || std::find(accepted.begin(), accepted.end(), info->key) == accepted.end())
            continue;
        std::string error;
        GVariant* value = valueFor(*info, option.value, error);
        if (value == nullptr) throw OpenError(error);
        // Sinking the floating reference makes the Variant its owner, so the value is released
        // even when the check on the next line throws.
        scan.values.emplace_back(g_variant_ref_sink(value));
        checkScanValue(driver, *info, value);
        scan.configs.push_back(sr_config{info->key, scan.values.back().get()});
        scanKeys.insert(option.key);
    }
    // Built in a second pass because the nodes keep addresses of configs elements, which must not
    // move any more. With no matching option the list stays NULL, a scan without options.
    GSList* list = nullptr;
    for (sr_config& config : scan.configs) list = g_slist_append(list, &config);
    scan.list.reset(list);
}

}  // namespace

Library::Library() {
    if (sched_getaffinity(0, sizeof startCpus_, &startCpus_) != 0) CPU_ZERO(&startCpus_);
    // Installed before sr_init() so that a message about a failed start reaches failureText(). If
    // this constructor throws, the destructor does not run and sr_exit() is not called on a
    // context that never started.
    installLog();
    clearLastLogLine();
    const int rc = sr_init(&context_);
    if (rc != SR_OK) throw OpenError(failureText("libsigrok cannot start", rc));
}

Library::~Library() {
    if (!keptForever_) sr_exit(context_);
}

// Runs sr_driver_init() once per driver and context, however often a driver is asked for. A driver
// is recorded only after success, so a failed one is tried again on the next request.
void Library::initialise(sr_dev_driver* driver) {
    if (initialised_.contains(driver)) return;
    clearLastLogLine();
    const int rc = sr_driver_init(context_, driver);
    if (rc != SR_OK) throw OpenError(failureText(std::string("driver ") + driver->name, rc));
    initialised_.insert(driver);
}

// An exact match returns at once. Otherwise the whole list has been walked and names within two
// edits are collected as suggestions: "dmo" is one edit from "demo".
sr_dev_driver* Library::driver(const std::string& name) {
    std::vector<std::string> close;
    for (sr_dev_driver** driver = sr_driver_list(context_); driver != nullptr && *driver != nullptr;
         ++driver) {
        if (name == (*driver)->name) {
            initialise(*driver);
            return *driver;
        }
        if (editDistance(name, (*driver)->name) <= 2) close.emplace_back((*driver)->name);
    }
    std::string message = "libsigrok has no driver '" + name + "'";
    for (std::size_t k = 0; k < close.size(); ++k)
        message += (k == 0 ? " (did you mean " : " or ") + close[k];
    if (!close.empty()) message += "?)";
    message += "; its logic analyzer drivers are";
    const char* separator = " ";
    for (sr_dev_driver** driver = sr_driver_list(context_); driver != nullptr && *driver != nullptr;
         ++driver) {
        // Narrows the printed list only; the search above accepts a driver of any kind by its
        // exact name.
        if (!drivesLogicAnalyzers(*driver)) continue;
        message += separator;
        message += (*driver)->name;
        separator = ", ";
    }
    throw OpenError(message);
}

std::vector<sr_dev_driver*> Library::logicDrivers(Drivers which) {
    std::vector<sr_dev_driver*> drivers;
    sr_dev_driver* demo = nullptr;
    for (sr_dev_driver** driver = sr_driver_list(context_); driver != nullptr && *driver != nullptr;
         ++driver) {
        if (!drivesLogicAnalyzers(*driver)) continue;
        // Set aside instead of appended, because its place in libsigrok's list is not the last one
        // asked for.
        if (std::strcmp((*driver)->name, kDemoDriver) == 0) {
            demo = *driver;
        } else if (which == Drivers::kAll || !drives(*driver, SR_CONF_OSCILLOSCOPE)) {
            drivers.push_back(*driver);
        }
    }
    if (which == Drivers::kAll && demo != nullptr) drivers.push_back(demo);
    // Left to the end so that only the drivers picked are initialised.
    for (sr_dev_driver* driver : drivers) initialise(driver);
    return drivers;
}

std::vector<sr_dev_inst*> scanLogicDevices(sr_dev_driver* driver, const std::vector<SigrokOption>& options,
                                           std::set<std::string>& scanKeys) {
    ScanOptions scan;
    buildScanOptions(driver, options, scan, scanKeys);
    // After the options are built and right before the scan, so that a line read later does not
    // stem from earlier work.
    clearLastLogLine();
    // Only the list nodes are freed here. The device instances belong to the driver and stay valid
    // until it is cleared or libsigrok exits.
    const List found(sr_driver_scan(driver, scan.list.get()));
    std::vector<sr_dev_inst*> devices;
    for (GSList* item = found.get(); item != nullptr; item = item->next) {
        auto* device = static_cast<sr_dev_inst*>(item->data);
        const std::vector<AnalyzerChannel> channels = channelsOf(device);
        if (std::any_of(channels.begin(), channels.end(), [](const AnalyzerChannel& c) { return c.logic; }))
            devices.push_back(device);
    }
    return devices;
}

std::vector<AnalyzerChannel> channelsOf(const sr_dev_inst* device) {
    std::vector<AnalyzerChannel> channels;
    // This list belongs to the device, so unlike the scan's result it is not freed.
    for (GSList* item = sr_dev_inst_channels_get(device); item != nullptr; item = item->next) {
        const auto* channel = static_cast<const sr_channel*>(item->data);
        channels.push_back({channel->name, channel->index, channel->type == SR_CHANNEL_LOGIC});
    }
    return channels;
}

std::string deviceName(const char* vendor, const char* model, const char* version, const char* connection) {
    std::string name;
    for (const char* part : {vendor, model, version}) {
        if (part == nullptr || *part == '\0') continue;
        if (!name.empty()) name += ' ';
        name += part;
    }
    // With no vendor, model or version the text starts at "conn", without the comma; with no part
    // at all it is "device".
    if (connection != nullptr && *connection != '\0')
        name += std::string(name.empty() ? "" : ", ") + "conn " + connection;
    return name.empty() ? "device" : terminalText(name);
}

std::string deviceName(const sr_dev_inst* device) {
    return deviceName(sr_dev_inst_vendor_get(device), sr_dev_inst_model_get(device),
                      sr_dev_inst_version_get(device), sr_dev_inst_connid_get(device));
}

std::vector<std::uint32_t> scanKeysOf(const sr_dev_driver* driver) {
    std::vector<std::uint32_t> keys = keysOf(sr_driver_scan_options_list(driver));
    // Removed here, such a key is not accepted by buildScanOptions() either, and so never enters
    // scanKeys.
    std::erase_if(keys, endsTheStream);
    return keys;
}

bool endsTheStream(std::uint32_t key) {
    return key == SR_CONF_LIMIT_SAMPLES || key == SR_CONF_LIMIT_MSEC || key == SR_CONF_LIMIT_FRAMES ||
           key == SR_CONF_CONTINUOUS;
}

std::string keyNames(const std::vector<std::uint32_t>& keys) {
    std::string names;
    for (const std::uint32_t key : keys) {
        const sr_key_info* info = sr_key_info_get(SR_KEY_CONFIG, key);
        // A key this libsigrok has no name for is passed over, so the text may hold fewer names
        // than there are keys.
        if (info == nullptr || info->id == nullptr) continue;
        if (!names.empty()) names += ", ";
        names += info->id;
    }
    return names;
}

}  // namespace korvalen::sigrok
