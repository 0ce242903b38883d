#pragma once
// A zip archive of a few small entries, built in memory: what a sigrok
// session file is. Each entry is stored or deflated (raw deflate through
// zlib) behind its local header, then come the central directory and its end
// record. No zip64: an archive and each entry stay far below 4 GiB. Entries
// carry the zip format's earliest time (1980-01-01 00:00), so the same
// capture always gives the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

class ZipArchive {
public:
    enum class Method : std::uint16_t { kStore = 0, kDeflate = 8 };

    // Throws ExportError when zlib fails.
    void add(std::string_view name, std::string_view bytes, Method method);
    // The whole archive; the archive is finished and takes no more entries.
    [[nodiscard]] std::string finish();

private:
    struct Entry {
        std::string name;
        Method method = Method::kStore;
        std::uint32_t crc = 0;
        std::uint32_t storedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
    };
    static void putEntryFields(std::string& out, const Entry& entry);

    std::string bytes_;
    std::vector<Entry> entries_;
};

}  // namespace korvalen
