#pragma once
// What the end-to-end tests expect of captures and trace pages: the buffer a
// capture of the ramp source leaves, the lines of a saved capture file, and
// the pictures of trace pages and live sweeps, compared pixel by pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_reader.h"

namespace korvalen::testing {

inline constexpr std::uint32_t kDumpBlue = 0x0000AA;     // palette entry 0 as the program shows it
inline constexpr std::uint32_t kDumpMagenta = 0xAA00AA;  // colour 5
inline constexpr std::uint32_t kDumpWhite = 0xFFFFFF;    // colour 15
inline constexpr int kPageHeaderRows = 28;               // the two text rows above a trace page

// The 12,801 slots after a manual capture of the ramp source (the n-th sample
// since start is n mod 256) that began after `before` samples had been taken
// and stopped after `taken` samples of its own: the ring keeps the last
// value written to each slot, then the five stop markers go in.
[[nodiscard]] std::vector<int> rampCapture(long before, long taken);

// The slot each of `count` columns shows, from `first` on in steps of `rate`,
// with no wrap in between.
[[nodiscard]] std::vector<int> slotRun(int first, int count, int rate = 1);
[[nodiscard]] std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b);
[[nodiscard]] std::vector<int> valuesAt(const std::vector<int>& slots, const std::vector<int>& which);

struct CaptureFileLines {
    std::vector<int> samples;  // lines 1..12800
    std::string label;         // line 12801
    std::string counts;        // line 12802
};

// Splits a saved capture file at its CR LF line ends; fails the test (and
// returns what it has) when a line end is not CR LF or the line count is off.
[[nodiscard]] CaptureFileLines readCaptureLines(const std::filesystem::path& path);

// A trace page of 640 columns below the header rows: per column the magenta
// baseline dot on row 175 and the white sample dot on row value + 50.
[[nodiscard]] RgbImage tracePagePicture(const std::vector<int>& columnValues);
// The live sweep of the I capture: a white dot per drawn column (-1: not
// drawn yet), no baseline, and the five-pixel mark at x 30..34, y 175.
[[nodiscard]] RgbImage liveSweepPicture(const std::vector<int>& columnValues, bool mark);

// Compares rows fromRow..349 and names the first columns that differ, with
// the coloured pixels each of them holds.
[[nodiscard]] ::testing::AssertionResult samePicture(const RgbImage& actual, const RgbImage& expected,
                                                     int fromRow = 0);

}  // namespace korvalen::testing
