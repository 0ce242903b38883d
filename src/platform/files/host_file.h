#pragma once
// Reading a host file as a ByteSource: the channels of drive C read through
// it, and so do the tools that replay or convert a capture file given by its
// host path.

#include <array>
#include <filesystem>
#include <memory>

#include "platform/files/byte_source.h"

namespace korvalen {

class FileByteSource final : public BlockByteSource {
public:
    explicit FileByteSource(int fd);  // takes the descriptor over
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

protected:
    // Raises the read error of the errno table.
    [[nodiscard]] std::span<const unsigned char> nextBlock() override;

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    int fd_;
    std::unique_ptr<std::array<unsigned char, kBlockBytes>> block_;
};

// Opens a host file for reading as L opens a file of drive C: 53 when it does
// not exist or is no plain file (a FIFO, a device: never opened, so nothing
// waits for a writer or reads without end), 75 for a folder, else the open
// error of the errno table.
[[nodiscard]] std::unique_ptr<ByteSource> openHostFile(const std::filesystem::path& path);

}  // namespace korvalen
