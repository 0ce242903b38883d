/*
 * Runs programs with fork and exec, watches them by process id and turns what they leave behind
 * into strings and pictures. A ChildProcess owns one process and two temporary files for its
 * output; runTool wraps one for a program that should end by itself. XvfbServer forks separately
 * because it must read a display number from a pipe before its constructor can return. That
 * display string is what sendCloseRequest connects to, and decodePpm works alone on bytes already
 * in memory.
 */
#include "support/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <thread>

#include "support/headless_run.h"

// Last: Xlib defines macros (None, Bool, True) that other headers must not meet.
#include <X11/Xlib.h>

extern char** environ;

namespace korvalen::testing {

namespace {

using namespace std::chrono_literals;

// mkstemp creates the file and writes the unique name over the X's in place, hence the mutable
// string. Only the name is kept: the child opens the file again for writing, and whoever holds the
// name has to remove it.
std::filesystem::path temporaryFile(const char* purpose) {
    std::string name =
        (std::filesystem::temp_directory_path() / (std::string("korvalen-") + purpose + "-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return name;
}

// Going through a map makes a change replace the inherited value instead of adding a second entry;
// of two changes to one name, the later wins.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Splits at the first equals sign only, so "A=b=c" is the variable A with the value "b=c".
        const auto equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings' own buffers, so `texts` must outlive them and stay
// unchanged. The closing null is how exec finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        // For "/a:/b" the first pass tests "/a" and drops three characters; the second finds no
        // colon, takes all of "/b" and ends the loop.
        const auto colon = rest.find(':');
        const std::filesystem::path folder(std::string(rest.substr(0, colon)));
        if (::access((folder / program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& changes)
    : outputFile_(temporaryFile("out")), errorFile_(temporaryFile("err")) {
    // Everything that allocates is done before the fork: in a child forked from a threaded
    // process, another thread's heap lock could stay held for ever.
    std::vector<std::string> argumentCopies = arguments;
    std::vector<std::string> environment = environmentWith(changes);
    const std::vector<char*> argv = pointersTo(argumentCopies);
    const std::vector<char*> envp = pointersTo(environment);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // A program that cannot be started shows up as exit status 127. _exit leaves without running
    // the test's exit handlers or flushing its copied stdio buffers a second time.
    if (pid_ == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int output = ::open(outputFile_.c_str(), O_WRONLY | O_TRUNC);
        const int errors = ::open(errorFile_.c_str(), O_WRONLY | O_TRUNC);
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(errors, 2);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // An empty status_ means the child has not been reaped, so its process id cannot have passed
    // to another process. The wait after the kill keeps it from staying a zombie.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(outputFile_, ignored);
    std::filesystem::remove(errorFile_, ignored);
}

void ChildProcess::signal(int number) const {
    if (pid_ > 0 && !status_) ::kill(pid_, number);
}

// Checks at least once, even with a zero timeout, then about every 10 ms. After the end has been
// seen, status_ answers later calls without another waitpid, which would no longer find the child.
std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    return status_;
}

std::string ChildProcess::standardOutput() const {
    return readFile(outputFile_);
}
std::string ChildProcess::standardError() const {
    return readFile(errorFile_);
}

ToolResult runTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
    ChildProcess tool(arguments, changes);
    const auto status = tool.waitFor(60s);
    // The -1 covers both a timeout and death by a signal. The output is read here, before the
    // destructor of `tool` kills what still runs and deletes the files.
    return {status.value_or(-1), tool.standardOutput(), tool.standardError()};
}

XvfbServer::XvfbServer(const std::string& screenSize) {
    // The server inherits the write end across exec and gets its number through -displayfd, so it
    // can pick a free display itself.
    int ready[2] = {-1, -1};
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, 0);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSize.c_str(), "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    // The 30 s limit applies to each byte. The write end is already closed in this process, so a
    // server that dies early ends the read at once instead of using up the limit.
    pollfd waiting{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&waiting, 1, 30'000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    ::close(ready[0]);
    // No digit means that the server failed or stayed silent. It has to be killed and reaped here,
    // because the destructor does not run when a constructor throws.
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number.front()))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

void sendCloseRequest(const std::string& display, unsigned long window) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) throw std::runtime_error("cannot open the display " + display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    // Waits until the server has processed the event, so the request is delivered before the
    // connection goes away.
    XSync(connection, False);
    XCloseDisplay(connection);
}

RgbImage decodePpm(const std::string& bytes) {
    std::size_t at = 0;
    // Skips blanks and # comment lines, then returns the text up to the next blank and leaves `at`
    // on that blank. "P6\n# x\n2 1\n255\n" gives P6, 2, 1 and 255.
    const auto token = [&] {
        for (;;) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
            if (at >= bytes.size() || bytes[at] != '#') break;
            while (at < bytes.size() && bytes[at] != '\n') ++at;
        }
        const std::size_t start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        return bytes.substr(start, at - start);
    };
    if (token() != "P6") throw std::runtime_error("not a binary PPM");
    RgbImage image;
    image.width = std::stoi(token());
    image.height = std::stoi(token());
    if (token() != "255") throw std::runtime_error("PPM without 8-bit levels");
    ++at;  // the single blank after the header
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (bytes.size() - at < count * 3) throw std::runtime_error("PPM cut short");
    image.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i, at += 3) {
        // The bytes 00 00 AA become 0x0000AA. Without the cast to unsigned char, AAh could be
        // sign-extended and spoil the upper bits.
        image.pixels[i] = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 16) |
                          (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
                          static_cast<unsigned char>(bytes[at + 2]);
    }
    return image;
}

}  // namespace korvalen::testing
