// The DOS path rules on arbitrary paths and host names: they must never crash,
// refuse only with the codes a path can give, give names in their DOS form,
// and lead a typed host name to the entry it names and nowhere else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/files/dos_path.h"

namespace {

using namespace korvalen;
using fuzzing::require;

bool isDosForm(std::string_view name) {
    if (name.empty() || name.size() > 12) return false;
    const auto point = name.find('.');
    const std::string_view base = name.substr(0, point);
    const std::string_view extension = point == std::string_view::npos ? "" : name.substr(point + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || base.back() == ' ') return false;
    if (!extension.empty() && extension.back() == ' ') return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void checkPath(std::string_view text, Wildcards wildcards) {
    try {
        const DosPath path = parseDosPath(text, wildcards);
        for (const std::string& directory : path.directories) require(isDosForm(directory));
        if (!path.name.empty()) {
            require(path.name.size() <= 12);
            // The DOS form of a name is its own DOS form.
            require(dosName(path.name, wildcards) == path.name);
        }
        require(text.size() <= kMaxPathLength);
    } catch (const SystemError& error) {
        require(error.code == errc::kBadFileName || error.code == errc::kDeviceUnavailable);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkPath(text, Wildcards::kRefused);
    checkPath(text, Wildcards::kAllowed);

    // A host entry that shows on drive C: is reached by typing its DOS name, and
    // by typing the host name itself: never a folder and a file, never another name.
    if (const std::optional<std::string> shown = dosNameOfHostEntry(text)) {
        require(isDosForm(*shown));
        const DosPath typed = parseDosPath("C:\\" + std::string(text), Wildcards::kRefused);
        require(typed.directories.empty() && typed.name == *shown && typed.device == DosDevice::kNone);
        require(matchesPattern("*.*", *shown));
    }
    const std::size_t split = size / 2;
    (void)matchesPattern(text.substr(0, split), text.substr(split));
    return 0;
}
