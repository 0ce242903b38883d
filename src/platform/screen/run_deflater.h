#pragma once
// A zlib stream (RFC 1950) for pictures made of runs: deflate blocks
// (RFC 1951) whose matches all reach back the same short distance, 1 for runs
// of one byte (two 16-colour pixels) and 3 for runs of one RGB pixel. Finding
// such a run is comparing the data with itself shifted by that distance,
// eight bytes at a time, and the stream's checksum over a run has a closed
// form, so the long blank stretches of a trace page cost next to nothing.
// Each block of data given is read twice: once to count its byte values and
// run lengths, and once to write them with Huffman codes made from those
// counts. A picture uses few byte values and few run lengths, which such codes
// give a few bits each, and nothing is kept between the two readings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvalen {

class RunDeflater {
public:
    static constexpr int kLongestDistance = 4;  // the distances that need no extra bits
    // Literal bytes 0..255, the end of a block, and the run lengths' symbols.
    static constexpr std::size_t kSymbols = 286;

    // Appends the stream's header to `out`, then each block as it is given.
    RunDeflater(int distance, std::string& out);

    // The next `size` bytes of the data, as one block. Unless they are the
    // first, the `distance` bytes before `data` must be the last ones given
    // before, which matches reach back into.
    void compress(const std::uint8_t* data, std::size_t size);
    // An empty last block, the last bits and the checksum.
    void finish();

private:
    // write(bits) puts at most `mostBits` bits after those of out_.
    template <class Write>
    void writeBits(std::size_t mostBits, Write write);
    void addToChecksum(const std::uint8_t* bytes, std::size_t size);
    void addRunToChecksum(const std::uint8_t* start, std::size_t length);
    template <class Literals, class Run>
    void scan(const std::uint8_t* data, std::size_t size, Literals literals, Run run) const;

    int distance_;
    std::string& out_;
    std::size_t given_ = 0;        // bytes given so far
    std::uint64_t bitBuffer_ = 0;  // the bits of a last byte begun
    int bitCount_ = 0;
    std::uint32_t adlerA_ = 1;  // the Adler-32 sums, each below 65521
    std::uint32_t adlerB_ = 0;
};

}  // namespace korvalen
