#include "platform/modules/module_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "build_identity.h"  // generated at build time (cmake/build_identity.cmake)

namespace korvalen {

namespace {

namespace fs = std::filesystem;

// Where the installed modules are, relative to the installed executable's folder.
constexpr const char* kInstalledModuleFolder = KORVALEN_MODULE_DIR_FROM_BINDIR;
constexpr const char* kVersion = KORVALEN_VERSION;
// The version and a digest of the headers the program was built from: a
// module binds to the program's classes by name, and one built against
// another layout of them would run on the wrong memory.
constexpr const char* kBuildIdentity = KORVALEN_BUILD_IDENTITY;

[[nodiscard]] std::vector<fs::path> moduleFolders() {
    std::error_code failed;
    const fs::path executable = fs::read_symlink("/proc/self/exe", failed);
    if (failed) return {};
    const fs::path folder = executable.parent_path();
    return {folder, (folder / kInstalledModuleFolder).lexically_normal()};
}

// The folders searched, for a message: first match wins.
[[nodiscard]] std::string moduleSearchPath() {
    std::string path;
    for (const fs::path& folder : moduleFolders()) {
        if (!path.empty()) path += ":";
        path += folder.string();
    }
    return path;
}

// dlerror() texts may hold line breaks; the program's messages are one line.
[[nodiscard]] std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

[[nodiscard]] void* openModule(std::string_view name, std::string& error) {
    const std::string file = std::string(name) + ".so";
    for (const fs::path& folder : moduleFolders()) {
        const fs::path path = folder / file;
        std::error_code failed;
        if (!fs::exists(path, failed)) continue;
        // Every symbol is bound now, so that a module that does not fit fails
        // here with a message, not later with a crash.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            error = "cannot load " + oneLine(dlerror());
            return nullptr;
        }
        const auto* version = static_cast<const char* const*>(dlsym(handle, kModuleVersionSymbol));
        if (version == nullptr || std::strcmp(*version, kBuildIdentity) != 0) {
            error = path.string() + " is not a module of this build of korvalen " + kVersion;
            dlclose(handle);
            return nullptr;
        }
        return handle;
    }
    error = "the module " + file + " is not installed (looked in " + moduleSearchPath() + ")";
    return nullptr;
}

}  // namespace

void* moduleSymbol(std::string_view name, const char* symbol, std::string& error) {
    // Modules are never unloaded: their libraries may keep threads or exit
    // handlers, and a frontend lives as long as the program.
    static std::mutex lock;
    static std::map<std::string, void*, std::less<>> loaded;
    const std::lock_guard guard(lock);
    auto found = loaded.find(name);
    if (found == loaded.end()) {
        void* handle = openModule(name, error);
        if (handle == nullptr) return nullptr;
        found = loaded.emplace(std::string(name), handle).first;
    }
    void* address = dlsym(found->second, symbol);
    if (address == nullptr) error = "the module " + std::string(name) + " has no " + symbol;
    return address;
}

}  // namespace korvalen
