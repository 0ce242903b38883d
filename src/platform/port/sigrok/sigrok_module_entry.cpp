// The entry of the module korvalen-sigrok: what the rest of the program
// calls (sigrok_glue.h), each failure to open or list turned into its line.

#include <type_traits>

#include "platform/modules/module_loader.h"
#include "platform/port/sigrok/sigrok_device.h"
#include "platform/port/sigrok/sigrok_listing.h"
#include "platform/port/sigrok_glue.h"

namespace korvalen {
namespace {

SigrokOpening openDevice(const SigrokRequest& request) {
    try {
        return {std::make_unique<sigrok::SigrokDevice>(request), {}};
    } catch (const sigrok::OpenError& error) {
        return {nullptr, error.what()};
    }
}

SigrokListing listDevices(const SigrokRequest& request) {
    try {
        return {sigrok::listDevices(request), {}};
    } catch (const sigrok::OpenError& error) {
        return {{}, error.what()};
    }
}

constexpr SigrokGlue kGlue{openDevice, listDevices};

}  // namespace

}  // namespace korvalen

KORVALEN_MODULE_EXPORT const korvalen::SigrokGlue* korvalen_sigrok_glue() {
    static_assert(std::is_same_v<decltype(korvalen_sigrok_glue), korvalen::SigrokGlueEntry>);
    return &korvalen::kGlue;
}
