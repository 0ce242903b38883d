/*
 * Turns a source's text name into a request and the request into a fresh source object. Parsing
 * checks only the form of the text, so a bad capture file comes to light in makeLineSource. The
 * idle and ramp sources are defined here; the demo and replay sources come from their own
 * factories.
 */
#include "platform/port/line_source.h"

#include <stdexcept>

#include "platform/port/line_source_demo.h"
#include "platform/port/line_source_file.h"

namespace korvalen {
namespace {

class IdleSource final : public LineSource {
public:
    [[nodiscard]] std::uint8_t next() override { return 0xFF; }
    [[nodiscard]] std::string describe() const override { return "idle"; }
};

class RampSource final : public LineSource {
public:
    // Returns the count before raising it, so the first sample is 0, the 256th is 255 and the next
    // is 0 again.
    [[nodiscard]] std::uint8_t next() override { return taken_++; }
    [[nodiscard]] std::string describe() const override { return "ramp"; }

private:
    std::uint8_t taken_ = 0;  // wraps at 256 as the ramp does
};

}  // namespace

LineSourceRequest parseLineSourceRequest(std::string_view text) {
    constexpr std::string_view kFilePrefix = "file:";
    if (text == "idle") return {LineSourceKind::kIdle, {}};
    if (text == "ramp") return {LineSourceKind::kRamp, {}};
    if (text == "demo") return {LineSourceKind::kDemo, {}};
    // The size test rejects a bare "file:", which then gets the same error as an unknown name.
    if (text.starts_with(kFilePrefix) && text.size() > kFilePrefix.size()) {
        return {LineSourceKind::kFile, std::string(text.substr(kFilePrefix.size()))};
    }
    throw std::invalid_argument("unknown line source '" + std::string(text) +
                                "' (expected idle, ramp, demo or file:PATH)");
}

std::unique_ptr<LineSource> makeLineSource(const LineSourceRequest& request) {
    switch (request.kind) {
        case LineSourceKind::kIdle:
            return std::make_unique<IdleSource>();
        case LineSourceKind::kRamp:
            return std::make_unique<RampSource>();
        case LineSourceKind::kDemo:
            return makeDemoSource();
        case LineSourceKind::kFile:
            return makeReplaySource(request.path);
    }
    // Reached only by a kind outside the enumerators, such as a cast integer.
    throw std::logic_error("unhandled line source kind");
}

}  // namespace korvalen
