#pragma once
// A whole platform for unit tests: the real virtual screen and keyboard, a
// fixed clock, a temporary drive C: with TI\DTA, a port that records nothing
// and reads every line high, and keys typed ahead with type().

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/platform.h"
#include "platform/port/port_io.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen::testing {

// Every input line high, as on a port with nothing attached.
class IdlePort final : public PortIo {
public:
    [[nodiscard]] std::uint8_t read(std::uint16_t address) override { return address % 4 == 2 ? 0x04 : 0x78; }
    void write(std::uint16_t, std::uint8_t) override {}
    [[nodiscard]] std::string describe() const override { return "idle test port"; }
};

class TestPlatform {
public:
    explicit TestPlatform(LocalTime time = LocalTime{2026, 12, 20, 9, 30, 15, 0},
                          std::set<int> unavailableModes = {});
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    // Types the keys of a key script ("W1AW{Enter}") ahead of the logic.
    void type(std::string_view script);

    [[nodiscard]] const std::filesystem::path& driveFolder() const { return driveFolder_; }
    [[nodiscard]] std::filesystem::path dataFolder() const { return driveFolder_ / "TI" / "DTA"; }

    std::filesystem::path driveFolder_;
    VirtualScreen screen;
    Keyboard keyboard;
    FixedClock clock;
    Console console{screen, keyboard, clock};
    IdlePort port;
    std::unique_ptr<DosFileSystem> files;
    SampleCounter samples;
    Platform platform;

private:
    // A key wait with nothing typed ahead would hang the test: it ends the
    // program instead, as the headless frontend does when its script is used up.
    class EndAtIdleWait final : public KeyFeeder {
    public:
        void onQueueEmpty(KeyRead read) override;
    };
    EndAtIdleWait endAtIdleWait_;
};

}  // namespace korvalen::testing
