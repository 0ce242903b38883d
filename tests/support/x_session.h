#pragma once
// What the window tests need of an X session: a private Xvfb server,
// programs started in it (korvalen, xdotool, xwd), screenshots as RGB images,
// and the close request a window manager sends when the user closes a window.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::testing {

// True when `program` is an executable on PATH.
[[nodiscard]] bool onPath(const std::string& program);

// Changes to the test's own environment for a child: a value sets the
// variable, nullopt removes it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A program running in the background, with its output kept in files. The
// destructor kills it if it is still running.
class ChildProcess {
public:
    // arguments[0] is looked up on PATH unless it holds a slash.
    ChildProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& changes);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status once it has ended (-1 for death by a signal); nullopt
    // while it is still running after `timeout`.
    [[nodiscard]] std::optional<int> waitFor(std::chrono::milliseconds timeout);
    void signal(int number) const;
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] std::string standardOutput() const;
    [[nodiscard]] std::string standardError() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path outputFile_;
    std::filesystem::path errorFile_;
};

struct ToolResult {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs a program to its end; a program still running after 60 s is killed
// (status -1), so that a hanging tool fails the test instead of stalling it.
[[nodiscard]] ToolResult runTool(const std::vector<std::string>& arguments,
                                 const EnvironmentChanges& changes);

// An Xvfb server on a display number of its own choosing, for this test only.
class XvfbServer {
public:
    // Throws std::runtime_error when the server does not come up.
    explicit XvfbServer(const std::string& screenSize = "1280x1024x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    [[nodiscard]] const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Sends WM_DELETE_WINDOW, as a window manager does when its close button is clicked.
void sendCloseRequest(const std::string& display, unsigned long window);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

// A binary PPM (P6, 255 levels), as ImageMagick writes it; throws on anything else.
[[nodiscard]] RgbImage decodePpm(const std::string& bytes);

}  // namespace korvalen::testing
