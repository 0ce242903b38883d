#pragma once
// Runs the real korvalen binary headless, with a temporary drive C: (holding
// TI\DTA) and a temporary dump folder, a fixed clock and a simulated port.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalen::testing {

struct RunResult {
    int status = -1;        // exit status, or -1 when the program did not exit normally
    bool timedOut = false;  // it was still running after its time and was killed
    std::string stderrText;
    std::string stdoutText;
};

// The longest a run may take before it counts as hanging.
inline constexpr std::chrono::seconds kRunTimeLimit{120};

// A run of korvalen that is still going: for tests that signal or kill it.
class RunningProgram {
public:
    explicit RunningProgram(const std::vector<std::string>& arguments);
    ~RunningProgram();  // kills it if it is still running
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void signal(int number) const;
    [[nodiscard]] int pid() const { return pid_; }
    // Whether it has not ended yet (it is not reaped: wait() still gives its end).
    [[nodiscard]] bool running() const;
    // Waits for the end, killing the program when it takes longer than `limit`.
    RunResult wait(std::chrono::milliseconds limit = kRunTimeLimit);

private:
    int pid_ = -1;
    std::string errName_;
    std::string outName_;
};

class HeadlessRun {
public:
    HeadlessRun();
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // Runs korvalen with the key script and the extra options; by default
    // --port sim:ramp and --clock 2026-12-20T09:30:15.
    RunResult run(const std::string& keys, const std::vector<std::string>& extraOptions = {});
    // Runs korvalen with exactly these arguments.
    static RunResult runRaw(const std::vector<std::string>& arguments,
                            std::chrono::milliseconds limit = kRunTimeLimit);
    // The arguments run() gives korvalen for a key script and extra options.
    [[nodiscard]] std::vector<std::string> arguments(const std::string& keys,
                                                     const std::vector<std::string>& extraOptions = {}) const;

    // The text grid of dump NAME, one string per row.
    [[nodiscard]] std::vector<std::string> textRows(const std::string& name) const;
    [[nodiscard]] std::string readDump(const std::string& fileName) const;

    [[nodiscard]] const std::filesystem::path& drive() const { return drive_; }
    [[nodiscard]] std::filesystem::path dataFolder() const { return drive_ / "TI" / "DTA"; }
    [[nodiscard]] const std::filesystem::path& dumps() const { return dumps_; }

private:
    std::filesystem::path root_;
    std::filesystem::path drive_;
    std::filesystem::path dumps_;
};

[[nodiscard]] std::string readFile(const std::filesystem::path& path);

// A dump's NAME.json up to its "title" field, for comparing screens whose titles differ.
[[nodiscard]] std::string withoutTitle(const std::string& json);

// The value of a number field in JSON the program wrote (a dump's NAME.json,
// `korvalen info --json`): the `occurrence`-th field of that name; NaN when absent.
[[nodiscard]] double jsonNumber(const std::string& json, const std::string& field, int occurrence = 0);

}  // namespace korvalen::testing
