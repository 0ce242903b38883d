#include "export/sigrok_session_writer.h"

#include <zip.h>

#include <array>
#include <memory>
#include <string_view>

#include "export/export_error.h"
#include "export/ordered_capture.h"
#include "export/port_lines.h"

namespace korvalen {

namespace {

// Readers check the version before anything else; 2 is the current layout.
constexpr std::string_view kSessionVersion = "2";

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

[[noreturn]] void zipFailed(std::string_view what, zip_error_t* error) {
    const std::string message =
        "cannot build the session zip (" + std::string(what) + "): " + zip_error_strerror(error);
    zip_error_fini(error);
    throw ExportError(message);
}

// The bytes must stay alive until the archive is closed.
void addEntry(zip_t* archive, const char* name, std::string_view bytes, zip_int32_t compression) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) zipFailed(name, zip_get_error(archive));
    const zip_int64_t index = zip_file_add(archive, name, source, 0);
    if (index < 0) {
        zip_source_free(source);
        zipFailed(name, zip_get_error(archive));
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), compression, 0) != 0) {
        zipFailed(name, zip_get_error(archive));
    }
}

[[nodiscard]] std::string metadata(std::uint64_t sampleRateHz) {
    std::string text = "[device 1]\ncapturefile=logic-1\ntotal probes=" + std::to_string(kPortLineCount) +
                       "\nsamplerate=" + sigrokRateText(sampleRateHz) + "\n";
    for (int line = 0; line < kPortLineCount; ++line) {
        text += "probe" + std::to_string(line + 1) + "=" +
                std::string(kPortLineNames[static_cast<std::size_t>(line)]) + "\n";
    }
    text += "unitsize=1\n";
    return text;
}

[[nodiscard]] std::string logicBytes(const OrderedCapture& capture) {
    std::string bytes(kCaptureLength, '\0');
    for (int position = 0; position < kCaptureLength; ++position) {
        bytes[static_cast<std::size_t>(position)] = static_cast<char>(lineLevels(capture.sampleAt(position)));
    }
    return bytes;
}

// The zip was built in a memory source that outlives the archive.
[[nodiscard]] std::string sourceBytes(zip_source_t* source) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) {
        zipFailed("reading it back", zip_source_error(source));
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        zipFailed("reading it back", zip_source_error(source));
    return bytes;
}

}  // namespace

std::string sigrokRateText(std::uint64_t sampleRateHz) {
    constexpr std::array<std::string_view, 4> kUnits{"Hz", "kHz", "MHz", "GHz"};
    std::size_t unit = 0;
    while (unit + 1 < kUnits.size() && sampleRateHz % 1000 == 0) {
        sampleRateHz /= 1000;
        ++unit;
    }
    return std::to_string(sampleRateHz) + " " + std::string(kUnits[unit]);
}

std::string sigrokSessionFile(const OrderedCapture& capture, std::uint64_t sampleRateHz) {
    const std::string metadataText = metadata(sampleRateHz);
    const std::string logic = logicBytes(capture);

    zip_error_t error;
    zip_error_init(&error);
    const Source memory{zip_source_buffer_create(nullptr, 0, 0, &error)};
    if (!memory) zipFailed("memory", &error);
    Archive archive{zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error)};
    if (!archive) zipFailed("opening", &error);
    // The archive takes a reference it drops when closed; ours keeps the bytes.
    zip_source_keep(memory.get());

    addEntry(archive.get(), "version", kSessionVersion, ZIP_CM_STORE);
    addEntry(archive.get(), "metadata", metadataText, ZIP_CM_DEFLATE);
    addEntry(archive.get(), "logic-1-1", logic, ZIP_CM_DEFLATE);
    if (zip_close(archive.get()) != 0) zipFailed("writing", zip_get_error(archive.get()));
    static_cast<void>(archive.release());  // zip_close freed it
    return sourceBytes(memory.get());
}

}  // namespace korvalen
