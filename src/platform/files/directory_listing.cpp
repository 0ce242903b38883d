/*
 * Prints a directory listing in fixed-width columns, from the entries the file system finds for a
 * pattern.
 */
#include "platform/files/directory_listing.h"

#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/files/dos_path.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

namespace {

constexpr std::size_t kNameColumns = 8;
constexpr std::size_t kExtensionColumns = 4;

[[nodiscard]] std::string padded(std::string_view text, std::size_t width) {
    std::string field(text);
    // Cuts longer text as well as filling shorter, so each field keeps its width.
    field.resize(width, ' ');
    return field;
}

}  // namespace

std::string listingEntryText(const DirectoryEntry& entry) {
    const std::string_view name = entry.name;
    const auto point = name.find('.');
    const std::string_view base = name.substr(0, point);
    // The extension keeps its point; ".." gets an empty base and lands in the extension columns.
    const std::string_view extension =
        point == std::string_view::npos ? std::string_view{} : name.substr(point);
    return padded(base, kNameColumns) + padded(extension, kExtensionColumns) +
           (entry.directory ? "<DIR> " : "      ");
}

void listDirectory(Console& console, DosFileSystem& files, std::string_view pattern) {
    console.printLine(workingDirectoryOf(pattern));
    const VirtualScreen& screen = console.screen();
    for (const DirectoryEntry& entry : files.findEntries(pattern)) {
        console.printText(listingEntryText(entry));
        // Breaks the line when another entry would not fit. On 80 columns, three entries give 54 +
        // 18 = 72 and stay; four give 90 and break.
        if (screen.cursor().column - 1 + kListingEntryWidth >= screen.mode().columns) console.printLine();
    }
    console.printLine();
    console.printLine(consoleNumberText(static_cast<long>(files.freeBytes())) + "Bytes free");
}

}  // namespace korvalen
