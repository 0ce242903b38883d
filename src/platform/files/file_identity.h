#pragma once
// Enough of a file's identity to tell whether it is still the one something
// was recorded for: its size and a 64-bit FNV-1a hash of its bytes. Not a
// defence against forgery, only against a file changed or replaced since.

#include <cstdint>
#include <string_view>

namespace korvalen {

struct FileIdentity {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

[[nodiscard]] FileIdentity identityOf(std::string_view bytes);

}  // namespace korvalen
