#pragma once
// What the libsigrok glue (platform/port/sigrok/) offers the rest of the
// program: a factory and a listing, with none of libsigrok's or GLib's types,
// so that the glue and the libraries it pulls in can sit in a module of
// their own that only a run asking for a logic analyzer loads.

#include <memory>
#include <string>

#include "platform/port/analyzer_device.h"
#include "platform/port/sigrok_request.h"

namespace korvalen {

struct SigrokOpening {
    std::unique_ptr<AnalyzerDevice> device;  // null when the device could not be opened
    std::string error;                       // then one line: what was wrong, what is available
};

struct SigrokListing {
    std::string text;   // for stdout, one device per block
    std::string error;  // or one line saying why nothing could be listed
};

struct SigrokGlue {
    // Opens the device that --port names, with its settings; with no driver, the first
    // device with logic channels that a scan of the analyzer drivers finds.
    SigrokOpening (*open)(const SigrokRequest& request);
    // The devices found (by all logic-analyzer drivers, or by the driver
    // --port names), with their drivers, channels, rates and settings.
    SigrokListing (*list)(const SigrokRequest& request);
};

// Gives the glue, or nullptr with the reason in `whyNot`.
using SigrokProvider = const SigrokGlue* (*)(std::string& whyNot);

// The module that holds the glue, and its entry, a SigrokGlueEntry.
inline constexpr const char* kSigrokModule = "korvalen-sigrok";
inline constexpr const char* kSigrokGlueEntry = "korvalen_sigrok_glue";
using SigrokGlueEntry = const SigrokGlue*();

// The program's provider: the glue from its module, loaded the first time it
// is asked for; nullptr with the reason when this KORVALEN was built without
// libsigrok or the module cannot be loaded.
[[nodiscard]] const SigrokGlue* loadSigrokGlue(std::string& whyNot);

}  // namespace korvalen
