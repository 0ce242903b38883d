#pragma once
// Bytes read one at a time, the way the capture file reader takes them: one
// byte can be put back, and the byte 1Ah ends the data for good. Files that
// came from a DOS machine may end in 1Ah, and whatever follows it is not part
// of the file.

#include <cstddef>
#include <span>
#include <string_view>

namespace korvalen {

class ByteSource {
public:
    static constexpr int kEndOfFile = -1;
    static constexpr unsigned char kEndOfFileByte = 0x1A;

    virtual ~ByteSource() = default;
    // The next byte (0..255), or kEndOfFile; at the end it stays at the end.
    [[nodiscard]] virtual int readByte() = 0;
    // The byte just read (or the end of file) is delivered again by the next readByte.
    virtual void unreadByte() = 0;
};

// A source that gets its bytes a block at a time; the rules above live here once.
class BlockByteSource : public ByteSource {
public:
    [[nodiscard]] int readByte() final;
    void unreadByte() final { pushedBack_ = readAny_; }

protected:
    // The next block; empty at the end of the data. It stays valid until the next call.
    [[nodiscard]] virtual std::span<const unsigned char> nextBlock() = 0;

private:
    const unsigned char* next_ = nullptr;
    const unsigned char* blockEnd_ = nullptr;
    int last_ = kEndOfFile;
    bool readAny_ = false;
    bool pushedBack_ = false;
    bool ended_ = false;
};

// Bytes held in memory (the caller keeps them alive).
class MemoryByteSource final : public BlockByteSource {
public:
    explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}

protected:
    [[nodiscard]] std::span<const unsigned char> nextBlock() override;

private:
    std::string_view bytes_;
    bool delivered_ = false;
};

}  // namespace korvalen
