#pragma once
// Fixtures of the port tests: a temporary folder for fixture files, and the
// kernel's paths pointed into it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/port/kernel_paths.h"

namespace korvalen::testing {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvalen-port-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Writes the file (making its folders) and returns its path.
    std::filesystem::path write(const std::filesystem::path& name, const std::string& content) const {
        std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

// Every kernel path inside the folder; a file not written there is missing.
inline KernelPaths fixturePaths(const TempFolder& folder) {
    return {.ioports = folder.path() / "ioports",
            .parportSysctl = folder.path() / "parport",
            .physicalMemory = folder.path() / "mem",
            .devices = folder.path() / "dev",
            .lockdown = folder.path() / "lockdown",
            .processStatus = folder.path() / "status"};
}

}  // namespace korvalen::testing
