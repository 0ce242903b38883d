// The glue's entry: what the rest of the program calls (sigrok_glue.h).

#include "platform/port/sigrok_glue.h"

#include "platform/port/sigrok/sigrok_device.h"
#include "platform/port/sigrok/sigrok_listing.h"

namespace korvalen {
namespace {

SigrokOpening openDevice(const SigrokSpec& spec) {
    try {
        return {std::make_unique<sigrok::SigrokDevice>(spec), {}};
    } catch (const sigrok::OpenError& error) {
        return {nullptr, error.what()};
    }
}

SigrokListing listDevices(const SigrokSpec& spec) {
    try {
        return {sigrok::listDevices(spec), {}};
    } catch (const sigrok::OpenError& error) {
        return {{}, error.what()};
    }
}

constexpr SigrokGlue kGlue{openDevice, listDevices};

}  // namespace

const SigrokGlue* linkedSigrokGlue(std::string& /*whyNot*/) {
    return &kGlue;
}

}  // namespace korvalen
