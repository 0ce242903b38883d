/*
 * Reads a key script in 64 KiB blocks under a size limit and strips its closing line breaks,
 * reporting failures as BadOptions.
 */
#include "app/key_script_file.h"

#include <array>
#include <fstream>

#include "app/command_line.h"

namespace korvalen {

std::string readKeyScriptFile(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadOptions("--keys-file: cannot read the key script " + path.string());
    std::string script;
    std::array<char, 64 * 1024> block{};
    while (in) {
        in.read(block.data(), block.size());
        const auto count = static_cast<std::size_t>(in.gcount());
        // Checked before the append, so the string never outgrows the limit; exactly `limit` bytes
        // still pass.
        if (script.size() + count > limit) {
            throw BadOptions("--keys-file: " + path.string() + " holds more than " +
                             std::to_string(limit / (1024 * 1024)) + " MiB; that is no key script");
        }
        script.append(block.data(), count);
    }
    // The last, short read sets eof and fail as a matter of course, so only bad tells of a read
    // error.
    if (in.bad()) throw BadOptions("--keys-file: cannot read the key script " + path.string());
    // A script file may end with a line break that nobody meant as a key.
    while (!script.empty() && (script.back() == '\n' || script.back() == '\r')) script.pop_back();
    return script;
}

}  // namespace korvalen
