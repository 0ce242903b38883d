#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/port/paced_source.h"

namespace korvalen {
namespace {

using SteadyClock = std::chrono::steady_clock;

TEST(PacedSource, RatesAreHzOrTakeKOrM) {
    struct Case {
        const char* text;
        double rateHz;
    };
    const Case cases[] = {{"1", 1},       {"100000", 100e3}, {"150k", 150e3},
                          {"2.5k", 2500}, {"1M", 1e6},       {"100M", 100e6}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseSampleRate(c.text), c.rateHz) << c.text;
    // Numbers beyond what a double holds, either way, are out of range like any other.
    const std::string huge(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    for (const std::string& bad :
         {std::string(""), std::string("0"), std::string("0.5"), std::string("k"), std::string("1K"),
          std::string("1m"), std::string("1.5.0k"), std::string(".5k"), std::string("5.k"), std::string("-1"),
          std::string("1e6"), std::string("101M"), std::string("1 k"), huge, huge + "k", tiny}) {
        EXPECT_THROW((void)parseSampleRate(bad), std::invalid_argument) << bad;
    }
}

// Counts its samples.
class CountingSource final : public LineSource {
public:
    [[nodiscard]] std::uint8_t next() override { return taken_++; }
    [[nodiscard]] std::string describe() const override { return "counting"; }

private:
    std::uint8_t taken_ = 0;
};

// Only lower bounds: the pacing waits at least as long as the rate says,
// however busy the machine; how much longer it may take is not its to promise.
TEST(PacedSource, SamplesComeNoFasterThanTheRateAndALateOneIsNotMadeUpFor) {
    constexpr double kRateHz = 20'000;  // 50 us a sample
    const auto source = pacedSource(std::make_unique<CountingSource>(), kRateHz);
    const auto start = SteadyClock::now();
    for (int n = 0; n < 200; ++n) ASSERT_EQ(source->next(), static_cast<std::uint8_t>(n));
    EXPECT_GE(SteadyClock::now() - start, std::chrono::microseconds(199 * 50));

    // A pause far longer than a period, as a pre-empted loop makes: the
    // samples after it still come a period apart, not in a burst.
    // A pause of a few periods is a stall too: nothing makes it up.
    for (const auto pause : {std::chrono::microseconds(5'000), std::chrono::microseconds(200)}) {
        SCOPED_TRACE(pause.count());
        std::this_thread::sleep_for(pause);
        const auto afterPause = SteadyClock::now();
        for (int n = 0; n < 21; ++n) (void)source->next();
        EXPECT_GE(SteadyClock::now() - afterPause, std::chrono::microseconds(20 * 50));
    }
}

}  // namespace
}  // namespace korvalen
