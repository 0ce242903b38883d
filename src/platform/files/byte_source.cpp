/*
 * Serves bytes singly from blocks, with one byte of push-back.
 */
#include "platform/files/byte_source.h"

namespace korvalen {

int BlockByteSource::readByte() {
    readAny_ = true;
    if (pushedBack_) {
        pushedBack_ = false;
        return last_;
    }
    // Asks for a block only when the last is used up, since that call may invalidate it.
    while (!ended_ && next_ == blockEnd_) {
        const std::span<const unsigned char> block = nextBlock();
        if (block.empty()) {
            ended_ = true;
        } else {
            next_ = block.data();
            blockEnd_ = block.data() + block.size();
        }
    }
    // ended_ is tested first because next_ may be null or past its block.
    if (ended_ || *next_ == kEndOfFileByte) {
        ended_ = true;
        last_ = kEndOfFile;
    } else {
        last_ = *next_++;
    }
    return last_;
}

std::span<const unsigned char> MemoryByteSource::nextBlock() {
    if (delivered_) return {};
    delivered_ = true;
    return {reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size()};
}

}  // namespace korvalen
