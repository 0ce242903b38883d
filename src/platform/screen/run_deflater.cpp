#include "platform/screen/run_deflater.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <queue>
#include <stdexcept>
#include <utility>

namespace korvalen {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the bit stream and the run search below read words as little-endian");

constexpr std::uint32_t kAdlerModulus = 65521;
constexpr std::size_t kShortestMatch = 3;
constexpr std::size_t kLongestMatch = 258;
constexpr std::size_t kEndOfBlock = 256;
// Shorter runs are summed byte by byte, which costs less than the closed form's divisions.
constexpr std::size_t kClosedFormRun = 64;
constexpr int kLongestCode = 15;

struct Code {
    std::uint32_t bits = 0;  // in the order they go out, first bit lowest
    int count = 0;
};

// A match length's symbol (257..285) and the extra bits after its code.
struct LengthSymbol {
    std::uint32_t symbol = 0;
    int extraBits = 0;
    std::uint32_t extra = 0;
};

constexpr std::array<LengthSymbol, kLongestMatch + 1> kLengthSymbols = [] {
    constexpr std::array<std::uint32_t, 29> kBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                     15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                     67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr std::array<int, 29> kExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<LengthSymbol, kLongestMatch + 1> symbols{};
    for (std::uint32_t length = kShortestMatch; length <= kLongestMatch; ++length) {
        std::size_t index = 0;
        while (index + 1 < kBase.size() && kBase[index + 1] <= length) ++index;
        symbols[length] = {257 + static_cast<std::uint32_t>(index), kExtraBits[index], length - kBase[index]};
    }
    return symbols;
}();

// Huffman codes go out from their highest bit; the stream is filled from the lowest.
constexpr std::uint32_t reversed(std::uint32_t code, int count) {
    std::uint32_t result = 0;
    for (int bit = 0; bit < count; ++bit) result |= ((code >> bit) & 1u) << (count - 1 - bit);
    return result;
}

// Huffman code lengths for symbols of these frequencies, none longer than
// `longest`; a symbol that never occurs gets none. Where fewer than two
// occur, symbols 0 and 1 are given one each, as a code needs two. Where the
// best code would be too long, the frequencies are halved until it is not:
// the symbols that makes longer are rare.
template <std::size_t N>
std::array<int, N> codeLengths(std::array<std::uint32_t, N> frequencies, int longest) {
    if (std::count_if(frequencies.begin(), frequencies.end(), [](std::uint32_t f) { return f > 0; }) < 2) {
        frequencies[0] = std::max(frequencies[0], 1u);
        frequencies[1] = std::max(frequencies[1], 1u);
    }
    for (;;) {
        using Node = std::pair<std::uint64_t, std::size_t>;  // weight, node
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        for (std::size_t symbol = 0; symbol < N; ++symbol) {
            if (frequencies[symbol] > 0) queue.emplace(frequencies[symbol], symbol);
        }
        // Leaves are 0..N-1 and joined nodes from N on, each after its children.
        std::vector<std::size_t> parent(2 * N, 0);
        std::size_t next = N;
        while (queue.size() > 1) {
            const Node first = queue.top();
            queue.pop();
            const Node second = queue.top();
            queue.pop();
            parent[first.second] = parent[second.second] = next;
            queue.emplace(first.first + second.first, next++);
        }
        std::vector<int> depth(next, 0);
        for (std::size_t node = next - 1; node-- > N;) depth[node] = depth[parent[node]] + 1;
        std::array<int, N> lengths{};
        int deepest = 0;
        for (std::size_t symbol = 0; symbol < N; ++symbol) {
            if (frequencies[symbol] == 0) continue;
            lengths[symbol] = depth[parent[symbol]] + 1;
            deepest = std::max(deepest, lengths[symbol]);
        }
        if (deepest <= longest) return lengths;
        for (std::uint32_t& frequency : frequencies) frequency = (frequency + 1) / 2;
    }
}

// The canonical codes of RFC 1951 for these lengths, ready to go out.
template <std::size_t N>
std::array<Code, N> canonicalCodes(const std::array<int, N>& lengths) {
    std::array<std::uint32_t, kLongestCode + 2> firstCode{};
    std::array<std::uint32_t, kLongestCode + 1> counts{};
    for (const int length : lengths) ++counts[static_cast<std::size_t>(length)];
    counts[0] = 0;
    for (std::size_t length = 1; length <= kLongestCode; ++length) {
        firstCode[length + 1] = (firstCode[length] + counts[length]) << 1;
    }
    std::array<Code, N> codes{};
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
        const int length = lengths[symbol];
        if (length == 0) continue;
        codes[symbol] = {reversed(firstCode[static_cast<std::size_t>(length)]++, length), length};
    }
    return codes;
}

// n * (n - 1) / 2 modulo the checksum's modulus, for any n that fits.
std::uint64_t pairsModulo(std::uint64_t n) {
    const std::uint64_t even = n % 2 == 0 ? n / 2 : (n - 1) / 2;
    const std::uint64_t other = n % 2 == 0 ? n - 1 : n;
    return (even % kAdlerModulus) * (other % kAdlerModulus) % kAdlerModulus;
}

// How many bytes from `at` on repeat the ones `distance` before them, at most `size`.
std::size_t repeatLength(const std::uint8_t* at, std::size_t size, int distance) {
    const std::uint8_t* back = at - distance;
    std::size_t length = 0;
    for (; length + sizeof(std::uint64_t) <= size; length += sizeof(std::uint64_t)) {
        std::uint64_t ahead = 0;
        std::uint64_t behind = 0;
        std::memcpy(&ahead, at + length, sizeof ahead);
        std::memcpy(&behind, back + length, sizeof behind);
        if (ahead != behind) return length + static_cast<std::size_t>(std::countr_zero(ahead ^ behind)) / 8;
    }
    while (length < size && at[length] == back[length]) ++length;
    return length;
}

// The top bit of each byte of the eight from `at` where a match of three or
// more bytes at `distance` starts; none in the last two.
std::uint64_t matchStarts(const std::uint8_t* at, int distance) {
    std::uint64_t ahead = 0;
    std::uint64_t behind = 0;
    std::memcpy(&ahead, at, sizeof ahead);
    std::memcpy(&behind, at - distance, sizeof behind);
    const std::uint64_t differences = ahead ^ behind;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    // The top bit of each byte that is 0, exactly (no carry crosses a byte).
    const std::uint64_t equal = ~(((differences & kLow7) + kLow7) | differences | kLow7);
    return equal & equal >> 8 & equal >> 16;
}

// Bits into memory known to have room for them and eight bytes more: each
// code is one store of the whole buffer, of which the whole bytes count.
class BitCursor {
public:
    BitCursor(char* at, std::uint64_t pending, int pendingBits)
        : at_(at), buffer_(pending), count_(pendingBits) {}

    void put(std::uint32_t bits, int count) {
        buffer_ |= std::uint64_t{bits} << count_;
        count_ += count;
        std::memcpy(at_, &buffer_, sizeof buffer_);
        at_ += count_ >> 3;
        buffer_ >>= count_ & ~7;
        count_ &= 7;
    }
    [[nodiscard]] char* at() const { return at_; }
    [[nodiscard]] std::uint64_t pending() const { return buffer_; }
    [[nodiscard]] int pendingBits() const { return count_; }

private:
    char* at_;
    std::uint64_t buffer_;
    int count_;  // below 8 between codes
};

// The most bits a block's header takes: the counts, the third code's lengths,
// and a symbol of at most seven bits with seven extra for every code length.
constexpr std::size_t kMostHeaderBits =
    3 + 14 + 19 * 3 + (RunDeflater::kSymbols + RunDeflater::kLongestDistance + 1) * 14;
// The most bits a literal or a match takes: its code, a length's extra bits and the distance's bit.
constexpr std::size_t kMostTokenBits = kLongestCode + 5 + 1;

// The block's code lengths, the literal and length code's then the distance
// code's, as the header sends them: as symbols of a third code, with runs of
// one length (symbol 16: 3..6 more of the last, 17: 3..10 zeros, 18: 11..138
// zeros) in one symbol, which for a picture's few byte values leaves most
// of the lengths in a few symbols.
void putCodeLengths(BitCursor& bits, const std::array<int, RunDeflater::kSymbols>& lengths,
                    std::size_t symbolCount, int distance) {
    const auto distanceCount = static_cast<std::size_t>(distance) + 1;
    std::array<int, RunDeflater::kSymbols + RunDeflater::kLongestDistance + 1> all{};
    std::copy_n(lengths.begin(), symbolCount, all.begin());
    all[symbolCount + distanceCount - 2] = 1;  // the distance's code
    all[symbolCount + distanceCount - 1] = 1;  // and the one beside it
    const std::size_t total = symbolCount + distanceCount;

    struct Item {
        int symbol = 0;
        std::uint32_t extra = 0;
        int extraBits = 0;
    };
    std::array<Item, RunDeflater::kSymbols + RunDeflater::kLongestDistance + 1> items{};
    std::size_t itemCount = 0;
    for (std::size_t at = 0; at < total;) {
        const int length = all[at];
        std::size_t same = 1;
        while (at + same < total && all[at + same] == length) ++same;
        if (length == 0 && same >= 11) {
            same = std::min<std::size_t>(same, 138);
            items[itemCount++] = {18, static_cast<std::uint32_t>(same - 11), 7};
        } else if (length == 0 && same >= 3) {
            items[itemCount++] = {17, static_cast<std::uint32_t>(same - 3), 3};
        } else if (length != 0 && same >= 4) {
            same = std::min<std::size_t>(same, 7);
            items[itemCount++] = {length, 0, 0};
            items[itemCount++] = {16, static_cast<std::uint32_t>(same - 4), 2};
        } else {
            same = 1;
            items[itemCount++] = {length, 0, 0};
        }
        at += same;
    }
    std::array<std::uint32_t, 19> frequencies{};
    for (std::size_t item = 0; item < itemCount; ++item)
        ++frequencies[static_cast<std::size_t>(items[item].symbol)];
    constexpr int kLongestLengthCode = 7;
    const std::array<int, 19> lengthLengths = codeLengths(frequencies, kLongestLengthCode);
    const std::array<Code, 19> lengthCodes = canonicalCodes(lengthLengths);
    // The third code's lengths go out in this order, trailing zeros left off.
    constexpr std::array<std::size_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::size_t sent = kOrder.size();
    while (sent > 4 && lengthLengths[kOrder[sent - 1]] == 0) --sent;

    bits.put(static_cast<std::uint32_t>(symbolCount - 257), 5);
    bits.put(static_cast<std::uint32_t>(distanceCount - 1), 5);
    bits.put(static_cast<std::uint32_t>(sent - 4), 4);
    for (std::size_t at = 0; at < sent; ++at)
        bits.put(static_cast<std::uint32_t>(lengthLengths[kOrder[at]]), 3);
    for (std::size_t item = 0; item < itemCount; ++item) {
        const Code& code = lengthCodes[static_cast<std::size_t>(items[item].symbol)];
        bits.put(code.bits | items[item].extra << code.count, code.count + items[item].extraBits);
    }
}

}  // namespace

RunDeflater::RunDeflater(int distance, std::string& out) : distance_(distance), out_(out) {
    if (distance < 1 || distance > kLongestDistance)
        throw std::invalid_argument("match distance out of range");
    // Deflate with a 32 KiB window, the fastest level; the header's check bits make 0x7801 a multiple of 31.
    out_ += "\x78\x01";
}

template <class Write>
void RunDeflater::writeBits(std::size_t mostBits, Write write) {
    const std::size_t start = out_.size();
    out_.resize(start + mostBits / 8 + 2 * sizeof(std::uint64_t));
    BitCursor bits(out_.data() + start, bitBuffer_, bitCount_);
    write(bits);
    out_.resize(static_cast<std::size_t>(bits.at() - out_.data()));
    bitBuffer_ = bits.pending();
    bitCount_ = bits.pendingBits();
}

// Byte by byte, reduced every kUnreduced bytes: as in zlib, the most that
// keeps both sums inside 32 bits.
void RunDeflater::addToChecksum(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kUnreduced = 5552;
    std::uint32_t sumA = adlerA_;
    std::uint32_t sumB = adlerB_;
    while (size > 0) {
        const std::size_t part = std::min(size, kUnreduced);
        for (std::size_t at = 0; at < part; ++at) {
            sumA += bytes[at];
            sumB += sumA;
        }
        sumA %= kAdlerModulus;
        sumB %= kAdlerModulus;
        bytes += part;
        size -= part;
    }
    adlerA_ = sumA;
    adlerB_ = sumB;
}

// A run at once: byte k of the run (from 0) is pattern byte k % distance, so
// pattern byte j appears n = ceil((length - j) / distance) times and adds
// n * value to sum A and value * (length - j - m * distance) for m < n to sum B.
void RunDeflater::addRunToChecksum(const std::uint8_t* start, std::size_t length) {
    const std::uint64_t modulus = kAdlerModulus;
    if (distance_ == 1) {
        // One byte value: n * value to sum A, value * n * (n + 1) / 2 to sum B.
        const std::uint64_t value = start[-1];
        const std::uint64_t n = length % modulus;
        const std::uint64_t b = adlerB_ + n * adlerA_ + value * pairsModulo(length + 1);
        adlerB_ = static_cast<std::uint32_t>(b % modulus);
        adlerA_ = static_cast<std::uint32_t>((adlerA_ + value * n) % modulus);
        return;
    }
    std::uint64_t sumA = 0;
    std::uint64_t sumB = 0;
    for (std::size_t j = 0; j < static_cast<std::size_t>(distance_) && j < length; ++j) {
        const std::uint64_t value = start[static_cast<std::ptrdiff_t>(j) - distance_];
        const std::uint64_t times = (length - j + static_cast<std::size_t>(distance_) - 1) / distance_;
        const std::uint64_t firstWeights = (times % modulus) * ((length - j) % modulus) % modulus;
        const std::uint64_t laterShortfall =
            static_cast<std::uint64_t>(distance_) * pairsModulo(times) % modulus;
        sumA += value * (times % modulus);
        sumB += value * ((firstWeights + modulus - laterShortfall) % modulus);
    }
    adlerB_ = static_cast<std::uint32_t>((adlerB_ + (length % modulus) * adlerA_ + sumB) % modulus);
    adlerA_ = static_cast<std::uint32_t>((adlerA_ + sumA) % modulus);
}

// Calls literals(first, count) for each stretch of bytes that go out as
// they are and run(start, length) for each run, in their order.
template <class Literals, class Run>
void RunDeflater::scan(const std::uint8_t* data, std::size_t size, Literals literals, Run run) const {
    // The stream's first bytes have nothing before them to repeat.
    const auto distance = static_cast<std::size_t>(distance_);
    std::size_t at = std::min(size, distance - std::min(given_, distance));
    std::size_t literalsFrom = 0;
    while (at < size) {
        if (size - at >= sizeof(std::uint64_t)) {
            // Eight bytes against the eight `distance` before them at once: a match
            // starts at the first of three equal ones in a row, and where there is
            // none the first six are literals.
            const std::uint64_t starts = matchStarts(data + at, distance_);
            if (starts == 0) {
                at += 6;
                continue;
            }
            at += static_cast<std::size_t>(std::countr_zero(starts)) / 8;
        }
        const std::size_t length = repeatLength(data + at, size - at, distance_);
        if (length < kShortestMatch) {
            // Near the end: a repeat too short to match is literals, and so is the byte that breaks it.
            at += length == size - at ? length : length + 1;
            continue;
        }
        if (at > literalsFrom) literals(data + literalsFrom, at - literalsFrom);
        run(data + at, length);
        at += length;
        literalsFrom = at;
    }
    if (size > literalsFrom) literals(data + literalsFrom, size - literalsFrom);
}

namespace {

// The longest matches a run is made of, leaving no tail shorter than a match can be.
template <class Match>
void splitRun(std::size_t length, Match match) {
    while (length > kLongestMatch) {
        const std::size_t part =
            length - kLongestMatch >= kShortestMatch ? kLongestMatch : length - kShortestMatch;
        match(part);
        length -= part;
    }
    match(length);
}

}  // namespace

// A block of codes made for its data (type 2). Every match has the same
// distance, whose code is one bit beside a second code that is never used,
// as a complete code of two; its code is 0, and there is nothing to add.
void RunDeflater::compress(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint32_t, kSymbols> frequencies{};
    // Literals are counted in turns into several tables: a byte repeated in a
    // row then adds to different counters instead of waiting on its last addition.
    constexpr std::size_t kCountTables = 4;
    std::array<std::array<std::uint32_t, 256>, kCountTables> literalCounts{};
    scan(
        data, size,
        [&](const std::uint8_t* bytes, std::size_t count) {
            for (std::size_t at = 0; at < count; ++at) ++literalCounts[at % kCountTables][bytes[at]];
            addToChecksum(bytes, count);
        },
        [&](const std::uint8_t* start, std::size_t length) {
            splitRun(length, [&](std::size_t part) { ++frequencies[kLengthSymbols[part].symbol]; });
            if (length < kClosedFormRun) {
                addToChecksum(start, length);
            } else {
                addRunToChecksum(start, length);
            }
        });
    for (const auto& counts : literalCounts) {
        for (std::size_t value = 0; value < counts.size(); ++value) frequencies[value] += counts[value];
    }
    ++frequencies[kEndOfBlock];
    const std::array<int, kSymbols> lengths = codeLengths(frequencies, kLongestCode);
    const std::array<Code, kSymbols> codes = canonicalCodes(lengths);
    std::size_t symbolCount = kSymbols;
    while (symbolCount > kEndOfBlock + 1 && lengths[symbolCount - 1] == 0) --symbolCount;

    std::size_t tokens = 0;
    for (const std::uint32_t frequency : frequencies) tokens += frequency;
    writeBits(kMostHeaderBits + tokens * kMostTokenBits, [&](BitCursor& bits) {
        bits.put(0b100, 3);  // not the last block, of its own codes
        putCodeLengths(bits, lengths, symbolCount, distance_);
        std::array<Code, kLongestMatch + 1> matchCodes{};
        for (std::size_t length = kShortestMatch; length <= kLongestMatch; ++length) {
            const LengthSymbol& symbol = kLengthSymbols[length];
            const Code& code = codes[symbol.symbol];
            matchCodes[length] = {code.bits | symbol.extra << code.count, code.count + symbol.extraBits + 1};
        }
        scan(
            data, size,
            [&](const std::uint8_t* bytes, std::size_t count) {
                for (std::size_t at = 0; at < count; ++at)
                    bits.put(codes[bytes[at]].bits, codes[bytes[at]].count);
            },
            [&](const std::uint8_t*, std::size_t length) {
                splitRun(length,
                         [&](std::size_t part) { bits.put(matchCodes[part].bits, matchCodes[part].count); });
            });
        bits.put(codes[kEndOfBlock].bits, codes[kEndOfBlock].count);
    });
    given_ += size;
}

void RunDeflater::finish() {
    // An empty last block, of the fixed codes, whose end is seven 0 bits; then the last byte.
    writeBits(3 + 7 + 7, [](BitCursor& bits) {
        bits.put(0b011, 3);
        bits.put(0, 7);
        bits.put(0, 7);
    });
    bitBuffer_ = 0;
    bitCount_ = 0;
    const std::uint32_t adler = adlerB_ << 16 | adlerA_;
    for (const int shift : {24, 16, 8, 0}) out_ += static_cast<char>((adler >> shift) & 0xFFu);
}

}  // namespace korvalen
