#include "platform/port/line_source_demo.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvalen {
namespace {

constexpr int kMidLevel = 125;

// A triangle wave from -amplitude to +amplitude over period samples.
constexpr int triangle(std::uint64_t n, int period, int amplitude) {
    const int phase = static_cast<int>(n % static_cast<std::uint64_t>(period));
    const int half = period / 2;
    const int rise = phase < half ? phase : period - phase;  // 0..half
    return -amplitude + 2 * amplitude * rise / half;
}

// Integer hash noise: the same on every machine, unlike a library's sin().
constexpr std::uint32_t scramble(std::uint64_t n) {
    auto x = static_cast<std::uint32_t>(n * 0x9E3779B1u);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

constexpr std::uint8_t computeLevel(std::uint64_t n) {
    const std::uint64_t position = n % kDemoPeriod;
    if (position >= kDemoQuietStart && position < kDemoQuietStart + kDemoQuietLength) {
        return static_cast<std::uint8_t>(kMidLevel - 1 + static_cast<int>(scramble(n) % 3));
    }
    // A tone of 52 samples whose strength swells and fades over 3100, an
    // overtone, and a little noise. It stays clear of 255, the stop marker.
    const int strength = 24 + (triangle(n, 3100, 20) + 20);  // 24..64
    const int tone = triangle(n, 52, 64) * strength / 64;
    const int overtone = triangle(n, 13, 12);
    const int noise = static_cast<int>(scramble(n) % 13) - 6;
    return static_cast<std::uint8_t>(std::clamp(kMidLevel + tone + overtone + noise, 0, 254));
}

// Worked out by the compiler: a run that never uses the demo source pays nothing for it.
constexpr std::array<std::uint8_t, kDemoPeriod> kDemoTable = [] {
    std::array<std::uint8_t, kDemoPeriod> levels{};
    for (std::size_t n = 0; n < levels.size(); ++n) levels[n] = computeLevel(n);
    return levels;
}();

class DemoSource final : public LineSource {
public:
    [[nodiscard]] std::uint8_t next() override {
        const std::uint8_t level = table_[position_];
        if (++position_ == table_.size()) position_ = 0;
        return level;
    }
    [[nodiscard]] std::string describe() const override { return "demo"; }

private:
    const std::array<std::uint8_t, kDemoPeriod>& table_ = kDemoTable;
    std::size_t position_ = 0;
};

}  // namespace

std::uint8_t demoLevel(std::uint64_t n) {
    return kDemoTable[n % kDemoPeriod];
}

std::unique_ptr<LineSource> makeDemoSource() {
    return std::make_unique<DemoSource>();
}

}  // namespace korvalen
