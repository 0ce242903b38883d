/*
 * Works out what a capture and a trace page should hold, for comparison with what the program
 * produced. rampCapture gives the expected slots, slotRun, + and valuesAt pick the values that the
 * screen columns show, and the two picture functions paint them on a blank screen. samePicture
 * compares such a picture with a dump, while readCaptureLines splits a saved file back into
 * samples, label and counts.
 */
#include "support/trace_screen.h"

#include <algorithm>
#include <sstream>

#include "support/headless_run.h"

namespace korvalen::testing {

std::vector<int> rampCapture(long before, long taken) {
    std::vector<int> slots(12801, 0);
    // Slots are reused from 0 after 12,800 samples. With before 0 and taken 12810, slots 0 to 9
    // hold the newest samples, stop is 10, and slots 6 to 10 are then overwritten with 255.
    for (long j = 0; j < taken; ++j) slots[j % 12800] = static_cast<int>((before + j) % 256);
    const int stop = static_cast<int>(taken % 12800);
    // At least 4, so that the five marked slots never reach below slot 0.
    const int marker = std::max(stop, 4);
    for (int k = 0; k < 5; ++k) slots[marker - k] = 255;
    return slots;
}

std::vector<int> slotRun(int first, int count, int rate) {
    std::vector<int> run;
    // slotRun(100, 3, 4) gives 100, 104, 108.
    for (int k = 0; k < count; ++k) run.push_back(first + k * rate);
    return run;
}

// Argument-dependent lookup does not find an operator on standard vectors in this namespace, so
// callers elsewhere need a using declaration or directive.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> valuesAt(const std::vector<int>& slots, const std::vector<int>& which) {
    std::vector<int> values;
    for (int slot : which) values.push_back(slots.at(slot));
    return values;
}

CaptureFileLines readCaptureLines(const std::filesystem::path& path) {
    const std::string bytes = readFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            // ADD_FAILURE records the failure without stopping, so the caller still gets a result
            // to work with.
            ADD_FAILURE() << path << ": the last line has no CR LF";
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    CaptureFileLines file;
    // 12,800 samples, the label and the counts; with any other number the result stays empty.
    if (lines.size() != 12802) {
        ADD_FAILURE() << path << ": " << lines.size() << " lines, not 12802";
        return file;
    }
    for (int k = 0; k < 12800; ++k) {
        const std::string& line = lines[k];
        if (line.empty() || line.find_first_not_of("-0123456789") != std::string::npos) {
            ADD_FAILURE() << path << ": line " << k + 1 << " is not a number: " << line;
            // The placeholder keeps the later samples at their own index.
            file.samples.push_back(-1);
            continue;
        }
        file.samples.push_back(std::stoi(line));
    }
    file.label = lines[12800];
    file.counts = lines[12801];
    return file;
}

namespace {

RgbImage blankScreen() {
    RgbImage image;
    image.width = 640;
    image.height = 350;
    image.pixels.assign(640 * 350, kDumpBlue);
    return image;
}

void put(RgbImage& image, int x, int y, std::uint32_t colour) {
    // Points off the screen are dropped, so a column value of 300 or more, drawn 50 rows lower,
    // leaves no mark.
    if (x >= 0 && x < image.width && y >= 0 && y < image.height) {
        image.pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = colour;
    }
}

std::string describeColumn(const RgbImage& image, int x, int fromRow) {
    std::ostringstream out;
    int shown = 0;
    for (int y = fromRow; y < image.height; ++y) {
        const std::uint32_t colour = image.at(x, y);
        if (colour == kDumpBlue) continue;
        if (shown++ == 6) {
            out << " ...";
            break;
        }
        out << ' '
            << (colour == kDumpWhite     ? "white"
                : colour == kDumpMagenta ? "magenta"
                                         : "other")
            << '@' << y;
        // The trace is drawn 50 rows below its value, so white at row 175 is reported as value
        // 125.
        if (colour == kDumpWhite && y >= 50 && y <= 305) out << "(value " << y - 50 << ')';
    }
    if (shown == 0) out << " nothing";
    return out.str();
}

}  // namespace

RgbImage tracePagePicture(const std::vector<int>& columnValues) {
    RgbImage image = blankScreen();
    for (int x = 0; x < 640; ++x) {
        // The magenta line is drawn first, so a value of 125, which falls on the same row, covers
        // it in white.
        put(image, x, 175, kDumpMagenta);
        put(image, x, columnValues.at(x) + 50, kDumpWhite);
    }
    return image;
}

RgbImage liveSweepPicture(const std::vector<int>& columnValues, bool mark) {
    RgbImage image = blankScreen();
    if (mark) {
        for (int x = 30; x <= 34; ++x) put(image, x, 175, kDumpMagenta);
    }
    for (std::size_t x = 0; x < columnValues.size(); ++x) {
        // A negative value leaves its column without a trace point, as do columns past the end of
        // the vector.
        if (columnValues[x] >= 0) put(image, static_cast<int>(x), columnValues[x] + 50, kDumpWhite);
    }
    return image;
}

::testing::AssertionResult samePicture(const RgbImage& actual, const RgbImage& expected, int fromRow) {
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure() << "the screen is " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    }
    std::ostringstream differences;
    int differing = 0;
    for (int x = 0; x < actual.width; ++x) {
        bool same = true;
        // Rows above fromRow are left out of the comparison, and a column is given up at its first
        // difference.
        for (int y = fromRow; y < actual.height && same; ++y) same = actual.at(x, y) == expected.at(x, y);
        if (same) continue;
        // Each differing column is counted, but only the first five are described.
        if (differing++ < 5) {
            differences << "\n  column " << x << ":" << describeColumn(actual, x, fromRow) << "; expected"
                        << describeColumn(expected, x, fromRow);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " columns differ" << differences.str();
}

}  // namespace korvalen::testing
