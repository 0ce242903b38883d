#pragma once
// What a capture run without the menu tells whoever follows it (the progress
// lines of `korvalen capture`). The menu's commands tell nobody.

#include <cstdint>
#include <string_view>

namespace korvalen {

class CaptureProgress {
public:
    virtual ~CaptureProgress() = default;
    // From the sampling loop of a manual capture, between two samples, every
    // few milliseconds: the samples it has taken so far. It runs inside the
    // capture, so it must neither wait nor write anything out.
    virtual void samplesTaken(std::uint64_t /*count*/) {}
    // After each cycle of the automatic capture has been checked, and saved
    // when it qualified (`savedAs` is then the file's name, else empty).
    virtual void autoCycleChecked(std::string_view /*savedAs*/) {}
};

// Tells nobody: the menu's commands.
[[nodiscard]] inline CaptureProgress& noProgress() {
    static CaptureProgress none;
    return none;
}

}  // namespace korvalen
