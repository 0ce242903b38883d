/*
 * Checks a zlib stream writer by round trip: the data goes through RunDeflater in parts of a
 * chosen size, zlib's own uncompress reads the stream back, and the result is compared with the
 * input. Reading with an independent decoder means that a wrong header, code or Adler-32 fails the
 * test. Two further tests bound the size of a stream made of long runs and check which distances
 * the constructor refuses.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen/run_deflater.h"

namespace korvalen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's inflate, which also checks the stream's checksum; empty on any error.
std::optional<Bytes> inflated(const std::string& stream, std::size_t expected) {
    // The spare byte keeps the buffer non-empty when no data is expected and lets a stream one
    // byte too long come out at its real length, so the comparison shows it. A still longer one
    // finds no room and ends as an error.
    Bytes out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK) {
        return std::nullopt;
    }
    // uncompress has replaced size with the count it wrote; without this cut the spare byte would
    // make correct streams compare unequal.
    out.resize(size);
    return out;
}

// The data given in parts of `part` bytes, each part behind the bytes before it, as the
// picture encoder gives its row blocks.
std::string deflated(const Bytes& data, int distance, std::size_t part) {
    std::string stream;
    // The deflater writes into the string given here, so the string is declared first and outlives
    // it.
    RunDeflater deflater(distance, stream);
    for (std::size_t at = 0; at < data.size(); at += part) {
        // The pointer moves through one unbroken buffer, so earlier bytes stay readable just
        // before each part. The last part may be short: 1,280 bytes in parts of 321 end with one
        // of 317.
        deflater.compress(data.data() + at, std::min(part, data.size() - at));
    }
    // Ends the stream, so it must come before the return. For empty data the loop never runs and
    // this is the only call.
    deflater.finish();
    return stream;
}

Bytes repeated(std::uint8_t value, std::size_t count) {
    // Parentheses choose the count-and-value constructor; braces would choose the one that takes a
    // list of elements.
    return Bytes(count, value);
}

Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
Bytes noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// A pattern of `period` bytes again and again: runs of one RGB pixel at period 3.
Bytes periodic(const Bytes& pattern, std::size_t count) {
    Bytes bytes(count);
    for (std::size_t at = 0; at < count; ++at) bytes[at] = pattern[at % pattern.size()];
    return bytes;
}

TEST(RunDeflater, EveryStreamInflatesToItsDataWithItsChecksum) {
    struct Case {
        const char* name;
        Bytes data;
        int distance;
    };
    // Deflate matches are 3 to 258 bytes long. At distance 1 a run is one literal and then
    // matches: three 1s leave only two bytes, four 3s leave exactly three. 259 zeros are a literal
    // and one longest match, while 260 and 261 leave one and two bytes over, too few for another
    // match.
    const Case cases[] = {
        {"empty", {}, 1},
        {"one byte", {7}, 1},
        {"two bytes", {7, 7}, 3},
        {"a run one short of a match, then one of exactly three", Bytes{1, 1, 1} + Bytes{2} + repeated(3, 4),
         1},
        {"runs about the longest match",
         repeated(0, 259) + Bytes{9} + repeated(5, 260) + Bytes{9} + repeated(6, 261), 1},
        {"one long run", repeated(0xAA, 1'000'000), 1},
        {"all literals, no runs", noise(20'000, 1), 1},
        {"all literals at distance 3", noise(20'000, 2), 3},
        {"one-pixel runs of RGB",
         periodic({0x00, 0x00, 0xAA}, 100'000) + Bytes{0xFF, 0xFF, 0xFF} +
             periodic({0x55, 0xFF, 0x55}, 3'000),
         3},
        {"sixteenth colour among the first", periodic({0xF0, 0x0F, 0x00, 0x00, 0x00, 0x00}, 50'000), 1},
        {"every byte value, each a short run",
         [] {
             Bytes bytes;
             for (int value = 0; value < 256; ++value)
                 bytes = bytes + repeated(static_cast<std::uint8_t>(value), 5);
             return bytes;
         }(),
         1},
        {"distance 4", periodic({1, 2, 3, 4}, 10'000), 4},
    };
    for (const Case& c : cases) {
        // Whole, and in parts that cut through runs, down to parts shorter than the distance.
        for (const std::size_t part :
             {std::size_t{1} << 30, std::size_t{321}, std::size_t{2}, std::size_t{1}}) {
            // Parts of one and two bytes are tried only on data of up to 5,000 bytes; the
            // million-byte run would otherwise take a million calls.
            if (part < 16 && c.data.size() > 5'000) continue;
            SCOPED_TRACE(testing::Message() << c.name << ", parts of " << part);
            const auto out = inflated(deflated(c.data, c.distance, part), c.data.size());
            ASSERT_TRUE(out.has_value());
            EXPECT_TRUE(*out == c.data);
        }
    }
}

TEST(RunDeflater, RunsCostFarLessThanTheirBytes) {
    // At 258 bytes a match, four million run bytes need about 15,504 matches, so the limit of
    // 20,000 bytes leaves roughly ten bits for each.
    const Bytes blank = repeated(0, 2'000'000) + noise(100, 3) + repeated(0x11, 2'000'000);
    EXPECT_LT(deflated(blank, 1, blank.size()).size(), 20'000u);
}

TEST(RunDeflater, RefusesADistanceItCannotCode) {
    std::string stream;
    // 0 and 5 lie just outside the range 1 to 4, whose values 1, 3 and 4 the round trip uses.
    for (const int distance : {0, 5, -1}) EXPECT_THROW(RunDeflater(distance, stream), std::invalid_argument);
}

}  // namespace
}  // namespace korvalen
