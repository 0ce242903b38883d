#include "platform/port/paced_source.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/timing/nanoseconds.h"

namespace korvalen {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How late a sample may come and still be made up for by the ones after it:
// about what the machine's own interrupts cost a busy loop (see the header).
constexpr double kForgivenLatenessNs = 40e3;

class PacedSource final : public LineSource {
public:
    PacedSource(std::unique_ptr<LineSource> source, double rateHz)
        : source_(std::move(source)),
          periodNs_(static_cast<double>(kNsPerSecond) / rateHz),
          rateHz_(rateHz) {}

    [[nodiscard]] std::uint8_t next() override {
        double now = nowNs();
        while (now < dueNs_) now = nowNs();
        dueNs_ = now - dueNs_ < kForgivenLatenessNs ? dueNs_ + periodNs_ : now + periodNs_;
        return source_->next();
    }

    [[nodiscard]] std::string describe() const override {
        return source_->describe() + " (" + std::to_string(std::llround(rateHz_)) + " samples/s)";
    }

private:
    [[nodiscard]] static double nowNs() {
        return std::chrono::duration<double, std::nano>(SteadyClock::now().time_since_epoch()).count();
    }

    std::unique_ptr<LineSource> source_;
    double periodNs_;
    double rateHz_;
    double dueNs_ = 0;
};

}  // namespace

double parseSampleRate(std::string_view text) {
    const std::string context = "rate '" + std::string(text) + "'";
    double scale = 1;
    std::string_view digits = text;
    if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'M')) {
        scale = digits.back() == 'k' ? 1e3 : 1e6;
        digits.remove_suffix(1);
    }
    const bool wellFormed = !digits.empty() && digits.front() != '.' && digits.back() != '.' &&
                            digits.find_first_not_of("0123456789.") == std::string_view::npos &&
                            digits.find('.') == digits.rfind('.');
    if (!wellFormed)
        throw std::invalid_argument(context + ": expected Hz, or a number with k or M (150k, 1M)");
    double number = 0;
    // A number too large or too small for a double is out of range as any other is.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    const double rate = error == std::errc{} && end == digits.data() + digits.size() ? number * scale : 0;
    if (!(rate >= kSlowestPacedRateHz && rate <= kFastestPacedRateHz)) {
        throw std::invalid_argument(context + ": expected 1 to 100M samples per second");
    }
    return rate;
}

std::unique_ptr<LineSource> pacedSource(std::unique_ptr<LineSource> source, double rateHz) {
    return std::make_unique<PacedSource>(std::move(source), rateHz);
}

}  // namespace korvalen
