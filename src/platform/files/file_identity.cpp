/*
 * Reduces the bytes of a file to their count and a running 64-bit hash.
 */
#include "platform/files/file_identity.h"

namespace korvalen {

FileIdentity identityOf(std::string_view bytes) {
    constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t hash = kOffsetBasis;
    for (const char byte : bytes) {
        // Without the cast, a byte from 0x80 up could sign-extend and change the upper 56 bits as
        // well.
        hash ^= static_cast<unsigned char>(byte);
        hash *= kPrime;
    }
    return {bytes.size(), hash};
}

}  // namespace korvalen
