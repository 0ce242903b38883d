#include "support/headless_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace korvalen::testing {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HeadlessRun::HeadlessRun() {
    static std::atomic<int> counter{0};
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
    std::filesystem::remove_all(root_, ignored);
}

RunResult HeadlessRun::run(const std::string& keys, const std::vector<std::string>& extraOptions) {
    std::vector<std::string> arguments{"--display", "headless", "--drive-c", drive_.string(), "--dump",
                                       dumps_.string(), "--keys", keys};
    bool hasPort = false;
    bool hasClock = false;
    for (const std::string& option : extraOptions) {
        hasPort = hasPort || option == "--port";
        hasClock = hasClock || option == "--clock";
    }
    if (!hasPort) arguments.insert(arguments.end(), {"--port", "sim:ramp"});
    if (!hasClock) arguments.insert(arguments.end(), {"--clock", "2026-12-20T09:30:15"});
    arguments.insert(arguments.end(), extraOptions.begin(), extraOptions.end());
    return runRaw(arguments);
}

RunResult HeadlessRun::runRaw(const std::vector<std::string>& arguments) {
    char errName[] = "/tmp/korvalen-stderr-XXXXXX";
    const int errFd = ::mkstemp(errName);
    if (errFd < 0) throw std::runtime_error("mkstemp failed");
    const pid_t child = ::fork();
    if (child == 0) {
        const int nullFd = ::open("/dev/null", O_RDWR);
        ::dup2(nullFd, 0);
        ::dup2(nullFd, 1);
        ::dup2(errFd, 2);
        std::vector<char*> argv;
        std::string binary = KORVALEN_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(errFd);
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.stderrText = readFile(errName);
    ::unlink(errName);
    return result;
}

std::vector<std::string> HeadlessRun::textRows(const std::string& name) const {
    std::vector<std::string> rows;
    std::istringstream in(readDump(name + ".txt"));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

std::string HeadlessRun::readDump(const std::string& fileName) const { return readFile(dumps_ / fileName); }

}  // namespace korvalen::testing
