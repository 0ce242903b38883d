/*
 * Starts the korvalen binary as a child process and collects how it ended. HeadlessRun makes a
 * folder tree of its own, turns a key script and options into an argument list and passes it to a
 * RunningProgram, which forks, sends the child's output to temporary files and executes the
 * binary. wait() polls for the end and reads those files into a RunResult; the dump readers look
 * at what the run left in the dumps folder, so they come after it. The destructors remove the
 * files and folders.
 */
#include "support/headless_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace korvalen::testing {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HeadlessRun::HeadlessRun() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the instances within one process.
    root_ = std::filesystem::temp_directory_path() /
            ("korvalen-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    drive_ = root_ / "drive_c";
    dumps_ = root_ / "dumps";
    std::filesystem::create_directories(drive_ / "TI" / "DTA");
    std::filesystem::create_directories(dumps_);
}

HeadlessRun::~HeadlessRun() {
    std::error_code ignored;
    // The overload with an error code is used because an exception must not leave a destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> HeadlessRun::arguments(const std::string& keys,
                                                const std::vector<std::string>& extraOptions) const {
    std::vector<std::string> arguments{"--display", "headless",      "--drive-c", drive_.string(),
                                       "--dump",    dumps_.string(), "--keys",    keys};
    bool hasPort = false;
    bool hasClock = false;
    for (const std::string& option : extraOptions) {
        // An option is recognised only as a separate argument, followed by its value; "--port=..."
        // would not suppress the default.
        hasPort = hasPort || option == "--port";
        hasClock = hasClock || option == "--clock";
    }
    if (!hasPort) arguments.insert(arguments.end(), {"--port", "sim:ramp"});
    if (!hasClock) arguments.insert(arguments.end(), {"--clock", "2026-12-20T09:30:15"});
    arguments.insert(arguments.end(), extraOptions.begin(), extraOptions.end());
    return arguments;
}

RunResult HeadlessRun::run(const std::string& keys, const std::vector<std::string>& extraOptions) {
    return runRaw(arguments(keys, extraOptions));
}

RunResult HeadlessRun::runRaw(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    RunningProgram program(arguments);
    return program.wait(limit);
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments) {
    char errName[] = "/tmp/korvalen-stderr-XXXXXX";
    // mkstemp replaces the X's in the array itself, so the names are copied to the members only
    // afterwards. Files are used rather than pipes because nobody reads the output while the child
    // runs, and a full pipe would block it.
    const int errFd = ::mkstemp(errName);
    char outName[] = "/tmp/korvalen-stdout-XXXXXX";
    const int outFd = ::mkstemp(outName);
    if (errFd < 0 || outFd < 0) throw std::runtime_error("mkstemp failed");
    errName_ = errName;
    outName_ = outName;
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The child must not return into the test code: if execv fails, _exit(127) ends it without
    // running the test process's exit handlers or flushing its copied stream buffers.
    if (pid_ == 0) {
        const int nullFd = ::open("/dev/null", O_RDWR);
        ::dup2(nullFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        std::vector<char*> argv;
        std::string binary = KORVALEN_BINARY;
        argv.push_back(binary.data());
        // execv wants pointers to non-const characters, so argv points into these copies, which
        // must stay alive until the call.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errFd);
    ::close(outFd);
}

RunningProgram::~RunningProgram() {
    // wait() sets pid_ to -1 once the child is reaped, so a process number the system may have
    // given to another process is not killed here.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::unlink(errName_.c_str());
    ::unlink(outName_.c_str());
}

void RunningProgram::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

bool RunningProgram::running() const {
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped by wait(). With WNOHANG the call also succeeds when
    // nothing has ended, and then si_pid stays 0, which means still running.
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

RunResult RunningProgram::wait(std::chrono::milliseconds limit) {
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // waitpid gives 0 as long as the child runs, and the loop looks again every 2 ms until the
    // deadline.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.stderrText = readFile(errName_);
    result.stdoutText = readFile(outName_);
    return result;
}

std::vector<std::string> HeadlessRun::textRows(const std::string& name) const {
    std::vector<std::string> rows;
    std::istringstream in(readDump(name + ".txt"));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

std::string HeadlessRun::readDump(const std::string& fileName) const {
    return readFile(dumps_ / fileName);
}

std::string withoutTitle(const std::string& json) {
    // Without a title field find gives npos, and substr then returns the whole text.
    return json.substr(0, json.find(", \"title\": "));
}

double jsonNumber(const std::string& json, const std::string& field, int occurrence) {
    const std::string key = "\"" + field + "\": ";
    std::size_t at = json.find(key);
    // Occurrences count from 0, so 1 skips the first match. strtod stops by itself at the comma or
    // brace after the number.
    for (int skipped = 0; skipped < occurrence && at != std::string::npos; ++skipped)
        at = json.find(key, at + 1);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(json.c_str() + at + key.size(), nullptr);
}

}  // namespace korvalen::testing
