/*
 * Unpacks a zip archive held in memory with libzip, reading each entry whole into a string and
 * reporting bytes that do not open as a test failure.
 */
#include "support/zip_reader.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace korvalen::testing {

std::vector<Entry> unzip(const std::string& zipBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from zipBytes, which must
    // stay alive until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        ADD_FAILURE() << "not a zip: " << zip_error_strerror(&error);
        // Only a failed open leaves the source to be freed here; an opened archive owns it and
        // releases it in zip_discard.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return {};
    }
    std::vector<Entry> entries;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_fclose(file);
        entries.push_back({stat.name, bytes});
    }
    zip_discard(archive);
    return entries;
}

}  // namespace korvalen::testing
