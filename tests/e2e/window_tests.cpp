// The window as a user meets it: korvalen in a private X server, real key
// events from xdotool, and screenshots held against the headless dumps of the
// same screens.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_run.h"
#include "support/x_session.h"

namespace korvalen {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::EnvironmentChanges;
using testing::RgbImage;
using testing::runTool;

// Generous: the sanitizer build draws through a software OpenGL.
constexpr auto kPatience = 30s;
constexpr const char* kClock = "2026-01-02T03:04:05";
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kBrightWhite = 0xFFFFFF;
constexpr int kCellHeight = 14;  // mode 9, the menu's mode

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The screen coordinate a window pixel shows under nearest-neighbour scaling,
// sampled at the pixel's centre.
int sourceOf(int windowCoordinate, int windowSize, int screenSize) {
    return (2 * windowCoordinate + 1) * screenSize / (2 * windowSize);
}

// The screen as the window should show it: nearest neighbour, sampled at the
// centre of each window pixel, inside `picture`; black bars around it.
RgbImage scaledIntoWindow(const RgbImage& screen, int windowWidth, int windowHeight, Placement picture) {
    RgbImage window{windowWidth, windowHeight,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(windowWidth) * windowHeight, kBlack)};
    for (int y = 0; y < picture.height; ++y) {
        const int sourceY = sourceOf(y, picture.height, screen.height);
        for (int x = 0; x < picture.width; ++x) {
            const int sourceX = sourceOf(x, picture.width, screen.width);
            window.pixels[static_cast<std::size_t>(picture.y + y) * windowWidth + picture.x + x] =
                screen.at(sourceX, sourceY);
        }
    }
    return window;
}

std::string differences(const RgbImage& shown, const RgbImage& expected) {
    if (shown.width != expected.width || shown.height != expected.height) {
        return "size " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    }
    std::size_t count = 0;
    std::string first;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (shown.at(x, y) == expected.at(x, y)) continue;
            if (count++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

// The colours shown across text row `row` (from 0) of a full-window 640x350 picture.
std::set<std::uint32_t> coloursOfTextRow(const RgbImage& shot, int row) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot.height; ++y) {
        if (sourceOf(y, shot.height, 350) / kCellHeight != row) continue;
        for (int x = 0; x < shot.width; ++x) colours.insert(shot.at(x, y));
    }
    return colours;
}

// Empty when every text row shows bright white on blue where the menu has
// text, and blue alone where it has none; else what is wrong.
std::string menuProblem(const RgbImage& shot, const std::vector<std::string>& menuRows) {
    for (int row = 0; row < static_cast<int>(menuRows.size()); ++row) {
        const bool hasText =
            menuRows[static_cast<std::size_t>(row)].find_first_not_of(' ') != std::string::npos;
        const std::set<std::uint32_t> expected =
            hasText ? std::set<std::uint32_t>{kBlue, kBrightWhite} : std::set<std::uint32_t>{kBlue};
        if (coloursOfTextRow(shot, row) != expected) {
            return "text row " + std::to_string(row + 1) +
                   (hasText ? " lacks white on blue" : " is not plain blue");
        }
    }
    return "";
}

// SDL's libraries (D-Bus, the X and GL drivers it loads and unloads) keep
// allocations at exit that the leak checker cannot trace to anything; the
// headless runs check the program's own.
std::string asanOptionsWithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string(options != nullptr ? options : "") + ":detect_leaks=0";
}

class WindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert"}) {
            if (!testing::onPath(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        xvfb_ = std::make_unique<testing::XvfbServer>();
    }

    [[nodiscard]] EnvironmentChanges onDisplay() const { return {{"DISPLAY", xvfb_->display()}}; }

    // Starts korvalen in a window of `size` and gives its window the keyboard.
    void start(const std::string& size = "1280x960", const std::string& port = "sim:idle") {
        korvalen_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{KORVALEN_BINARY, "--display", "window", "--drive-c",
                                     headless_.drive().string(), "--port", port, "--clock", kClock},
            EnvironmentChanges{{"DISPLAY", xvfb_->display()},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", std::nullopt},
                               {"KORVALEN_WINDOW_SIZE", size},
                               {"ASAN_OPTIONS", asanOptionsWithoutLeakCheck()}});
        window_ = findWindow();
        ASSERT_FALSE(window_.empty());
        ASSERT_EQ(runTool({"xdotool", "windowfocus", "--sync", window_}, onDisplay()).status, 0);
    }

    [[nodiscard]] std::string findWindow() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto found =
                runTool({"xdotool", "search", "--onlyvisible", "--name", "^KORVALEN$"}, onDisplay());
            if (found.status == 0 && !found.output.empty()) {
                return found.output.substr(0, found.output.find('\n'));
            }
            if (korvalen_->waitFor(100ms)) {
                ADD_FAILURE() << "korvalen ended before its window showed: " << korvalen_->standardError();
                return "";
            }
        }
        ADD_FAILURE() << "no KORVALEN window appeared";
        return "";
    }

    // Real key events through the X server's test extension, as a keyboard
    // makes them; `keys` are X key names separated by blanks ("ctrl+Pause x").
    void typeKeys(const std::string& keys) {
        std::vector<std::string> command{"xdotool", "key", "--delay", "30"};
        std::istringstream names(keys);
        for (std::string name; names >> name;) command.push_back(name);
        ASSERT_EQ(runTool(command, onDisplay()).status, 0);
    }

    // The window's title once it holds `part`, or the last one seen when patience runs out.
    [[nodiscard]] std::string awaitTitle(const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::string title;
        while (std::chrono::steady_clock::now() < deadline) {
            title = runTool({"xdotool", "getwindowname", window_}, onDisplay()).output;
            if (title.find(part) != std::string::npos) break;
            std::this_thread::sleep_for(100ms);
        }
        return title;
    }

    [[nodiscard]] RgbImage screenshot() {
        const auto shot =
            runTool({"sh", "-c", "xwd -silent -id " + window_ + " | convert xwd:- ppm:-"}, onDisplay());
        if (shot.status != 0) throw std::runtime_error("screenshot failed: " + shot.errors);
        return testing::decodePpm(shot.output);
    }

    // Screenshots until `problem` finds none or patience runs out; the last one.
    template <typename Check>
    [[nodiscard]] RgbImage awaitPicture(Check problem) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        RgbImage shot = screenshot();
        while (!problem(shot).empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            shot = screenshot();
        }
        return shot;
    }

    // The headless dump NAME after `keys`, in the same setting as the window.
    [[nodiscard]] RgbImage headlessScreen(const std::string& keys, const std::string& name) {
        const auto result = headless_.run(keys, {"--port", "sim:idle", "--clock", kClock});
        if (result.status != 0) throw std::runtime_error("headless run failed: " + result.stderrText);
        const auto converted =
            runTool({"convert", (headless_.dumps() / (name + ".png")).string(), "ppm:-"}, {});
        return testing::decodePpm(converted.output);
    }

    // Waits until the window shows the main menu exactly as the headless run draws it.
    void awaitMenu() {
        const RgbImage expected =
            scaledIntoWindow(headlessScreen("{shot m}Q", "m"), 1280, 960, {0, 0, 1280, 960});
        ASSERT_EQ(differences(awaitPicture([&](const RgbImage& shot) { return differences(shot, expected); }),
                              expected),
                  "");
    }

    void expectEndsWithStatusZero() {
        EXPECT_EQ(korvalen_->waitFor(kPatience), 0) << korvalen_->standardError();
    }

    testing::HeadlessRun headless_;
    std::unique_ptr<testing::XvfbServer> xvfb_;
    std::unique_ptr<ChildProcess> korvalen_;
    std::string window_;
};

TEST_F(WindowEndToEnd, MenuIsDrawnArrowAndF1ChangeNothingAndQEnds) {
    ASSERT_EQ(headless_.run("{shot m}Q", {"--port", "sim:idle", "--clock", kClock}).status, 0);
    const std::vector<std::string> menuRows = headless_.textRows("m");
    ASSERT_EQ(menuRows.size(), 25u);
    ASSERT_NO_FATAL_FAILURE(start());
    const RgbImage menu = awaitPicture([&](const RgbImage& shot) { return menuProblem(shot, menuRows); });
    ASSERT_EQ(menuProblem(menu, menuRows), "");

    typeKeys("Up F1");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(differences(screenshot(), menu), "");

    typeKeys("Q");
    expectEndsWithStatusZero();
}

TEST_F(WindowEndToEnd, PictureIsTheHeadlessDumpScaledByNearestNeighbourAndLetterboxed) {
    const RgbImage menu = headlessScreen("{shot m}Q", "m");
    ASSERT_NO_FATAL_FAILURE(start("1280x960"));
    struct Case {
        int width;
        int height;
        Placement picture;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1100, 700, {83, 0, 933, 700}},  // wider than 4:3: bars left and right
        {800, 900, {0, 150, 800, 600}},  // taller: bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_EQ(runTool({"xdotool", "windowsize", "--sync", window_, std::to_string(c.width),
                           std::to_string(c.height)},
                          onDisplay())
                      .status,
                  0);
        const RgbImage expected = scaledIntoWindow(menu, c.width, c.height, c.picture);
        const RgbImage shown =
            awaitPicture([&](const RgbImage& shot) { return differences(shot, expected); });
        EXPECT_EQ(differences(shown, expected), "");
    }
    typeKeys("q");
    expectEndsWithStatusZero();
}

TEST_F(WindowEndToEnd, TheTitleShowsTheRateOfTheCaptureAndThePictureStaysTheScreen) {
    ASSERT_NO_FATAL_FAILURE(start("1280x960", "sim:ramp@100k"));
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    // Half a second of a port paced to 100 kS/s: the ring has wrapped, unless
    // a loaded machine started the capture late; how many samples it holds
    // is the dump tests' business, the title's is to say it.
    typeKeys("D");
    std::this_thread::sleep_for(500ms);
    typeKeys("x Return Return");
    const std::string title = awaitTitle(" samples at ");
    const std::string start = "KORVALEN \xC2\xB7 buffer 1: ";
    ASSERT_TRUE(title.starts_with(start)) << title;
    const std::size_t rateAt = title.find(" samples at ");
    ASSERT_NE(rateAt, std::string::npos) << title;
    EXPECT_NE(title.find(" kS/s, largest gap "), std::string::npos) << title;
    // Back at the menu, which shows nothing of it.
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    // The figure is the capture's own, as saved beside it, to the title's 0.1 kS/s; no faster
    // than the port's pace, however much slower a loaded machine made it.
    typeKeys("S R U N 1 Return");
    // The menu was on the screen before the keys too: the title tells when the save is done.
    EXPECT_NE(awaitTitle(" saved as RUN1: ").find(" saved as RUN1: "), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    const double shownKsps = std::strtod(title.c_str() + rateAt + 12, nullptr);
    const auto info =
        testing::HeadlessRun::runRaw({"info", "--json", (headless_.dataFolder() / "RUN1").string()});
    ASSERT_EQ(info.status, 0) << info.stderrText;
    EXPECT_NEAR(shownKsps, testing::jsonNumber(info.stdoutText, "rate_hz") / 1000, 0.05) << info.stdoutText;
    EXPECT_LE(shownKsps, 100.1) << title;
    typeKeys("Q");
    expectEndsWithStatusZero();
}

TEST_F(WindowEndToEnd, KeysTypedAheadWhileTheProgramIsBusyArriveInOrder) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    // A capture, its two label answers and a save in one go: most of it is
    // typed while the capture runs and before the prompts are shown.
    typeKeys("D x A b 1 C d Return 1 4 period 2 space m h z Return S t e s t Return Q");
    expectEndsWithStatusZero();
    const std::string saved = testing::readFile(headless_.dataFolder() / "TEST");
    EXPECT_NE(saved.find("\"Ab1Cd\",\"14.2 mhz\""), std::string::npos)
        << saved.substr(saved.size() > 120 ? saved.size() - 120 : 0);
}

// The times a thread of a process has given up the processor to wait.
long voluntarySwitches(pid_t process, pid_t thread) {
    std::ifstream status("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

// A D capture changes nothing on the screen while it runs: the window's
// thread, which would steal the capture's processor on a one-CPU PC, wakes
// only to look once a frame (about 120 times in 2 s at 60 Hz; the
// millisecond look it replaced woke about 1,700 times).
TEST_F(WindowEndToEnd, ABusyCaptureThatDrawsNothingWakesTheWindowOnlyOnceAFrame) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    typeKeys("D");
    std::this_thread::sleep_for(500ms);
    const pid_t program = korvalen_->pid();
    const long before = voluntarySwitches(program, program);
    std::this_thread::sleep_for(2s);
    const long wakes = voluntarySwitches(program, program) - before;
    ASSERT_GE(before, 0);
    EXPECT_LT(wakes, 400);
    typeKeys("x Return Return Q");
    expectEndsWithStatusZero();
}

TEST_F(WindowEndToEnd, TextCursorBlinksAsAnUnderlineInItsCell) {
    // Where the cursor stands at the save prompt, from the headless dump.
    ASSERT_EQ(headless_.run("S{shot p}", {"--port", "sim:idle", "--clock", kClock}).status, 0);
    const std::string state = headless_.readDump("p.json");
    const int row = std::stoi(state.substr(state.find("\"row\": ") + 7));
    const int column = std::stoi(state.substr(state.find("\"col\": ") + 7));

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    typeKeys("S");
    // The underline: the second and third scan lines from the bottom of the cell.
    const int top = (row - 1) * kCellHeight + kCellHeight - 3;
    const int left = (column - 1) * 8;
    const auto inUnderline = [&](int x, int y) {
        const int sourceX = sourceOf(x, 1280, 640);
        const int sourceY = sourceOf(y, 960, 350);
        return sourceX >= left && sourceX < left + 8 && sourceY >= top && sourceY < top + 2;
    };
    const int probeX = 2 * (left + 4);
    int probeY = 0;
    while (!inUnderline(probeX, probeY)) ++probeY;
    const auto cursorShown = [&](const RgbImage& shot) { return shot.at(probeX, probeY) == kBrightWhite; };
    const RgbImage on = awaitPicture(
        [&](const RgbImage& shot) -> std::string { return cursorShown(shot) ? "" : "cursor off"; });
    const RgbImage off = awaitPicture(
        [&](const RgbImage& shot) -> std::string { return cursorShown(shot) ? "cursor on" : ""; });
    ASSERT_TRUE(cursorShown(on));
    ASSERT_FALSE(cursorShown(off));

    RgbImage expectedOn = off;
    for (int y = 0; y < off.height; ++y) {
        for (int x = 0; x < off.width; ++x) {
            if (inUnderline(x, y)) {
                expectedOn.pixels[static_cast<std::size_t>(y) * off.width + x] = kBrightWhite;
            }
        }
    }
    EXPECT_EQ(differences(on, expectedOn), "");
}

TEST_F(WindowEndToEnd, CtrlPauseIsBreakAndTheNextKeyEndsTheProgram) {
    const RgbImage expected =
        scaledIntoWindow(headlessScreen("{Break}{shot b}x", "b"), 1280, 960, {0, 0, 1280, 960});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    typeKeys("ctrl+Pause");
    const RgbImage shown = awaitPicture([&](const RgbImage& shot) { return differences(shot, expected); });
    EXPECT_EQ(differences(shown, expected), "");
    typeKeys("x");
    expectEndsWithStatusZero();
}

TEST_F(WindowEndToEnd, ClosingTheWindowEndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(awaitMenu());
    testing::sendCloseRequest(xvfb_->display(), std::stoul(window_));
    expectEndsWithStatusZero();
}

// A plain kill, Ctrl+C in the terminal, and that terminal closed.
TEST_F(WindowEndToEnd, TermIntAndHupEndTheProgramWithStatusZero) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(awaitMenu());
        korvalen_->signal(number);
        expectEndsWithStatusZero();
    }
}

TEST(WindowWithoutDisplay, FailsAtOnceWithOneLineNamingTheHeadlessDisplay) {
    testing::HeadlessRun drive;
    ChildProcess korvalen({KORVALEN_BINARY, "--drive-c", drive.drive().string(), "--port", "sim:idle"},
                          {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"WAYLAND_SOCKET", std::nullopt},
                           {"XDG_RUNTIME_DIR", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"ASAN_OPTIONS", asanOptionsWithoutLeakCheck()}});
    EXPECT_EQ(korvalen.waitFor(kPatience), 1);
    const std::string errors = korvalen.standardError();
    EXPECT_NE(errors.find("--display headless"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

}  // namespace
}  // namespace korvalen
