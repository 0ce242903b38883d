#pragma once
// The virtual display: what the program's monitor would show. It keeps the
// palette-indexed pixels of the current mode, the text grid beside them (the
// character last written into each cell), the cursor, the background colour,
// and the viewport and window that plotting goes through.
//
// The logic thread alone changes it. A presenter on another thread may read
// the picture at any time through snapshotRgb(): pixels and the few values it
// needs are atomics, so the logic never waits for a frame and no lock is taken.
//
// The pixel rows form a ring with a moving origin, so that a text line printed
// at the last row scrolls the screen by moving the origin one text row on and
// clearing that one row, whatever the mode. Every pixel row also has an epoch:
// a pixel drawn in an older epoch of its row reads as background, so clearing
// a row (or the whole screen, as the live capture does every 640 samples)
// touches one value per row instead of every pixel. Everything that reads the
// picture (snapshots, dumps, tests) goes through the same origin and epochs.

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen/display_mode.h"
#include "platform/screen/status_line.h"

namespace korvalen {

struct PixelRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive corners, x1 <= x2, y1 <= y2
};

struct LogicalRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // sorted corners, y growing downward
};

struct TextPosition {
    int row = 1;     // from 1
    int column = 1;  // from 1; columns + 1 means the row is full and the next character wraps
};

// Told on the logic thread when the picture changes for the first time since
// the presenter last took the changes, by any operation but a plotted point
// (text, clears, the cursor, the mode): a presenter that sleeps while nothing
// changes shows such a change at once, and a point plotted per sample stays a
// plain store. Must not wait.
class ScreenChangeListener {
public:
    virtual ~ScreenChangeListener() = default;
    virtual void onScreenChange() = 0;
};

class VirtualScreen {
public:
    // `unavailableModes` lists the graphics modes this display cannot provide
    // (selecting one raises 5), so that a failing start-up can be reproduced.
    explicit VirtualScreen(std::set<int> unavailableModes = {});

    // --- operations of the console layer (raise SystemError) ---
    void setScreenMode(int mode);  // 9 or 12; the mode in force: nothing at all
    void restoreTextMode();        // back to the mode from before start-up (clears it)
    void setBackground(int colour);
    void clearScreen();
    void printLine(std::string_view text);
    void printText(std::string_view text);
    void printInteger(
        long value);  // " 53 " / "-7 " then a line break; moves to the next row first if it does not fit
    void printItem(
        std::string_view item);  // an item that starts on the next row when it does not fit in this one
    void newLine();
    // Inline: the live capture plots a point per sample.
    void plotPoint(int x, int y) { plotPoint(x, y, foreground_); }
    void plotPoint(int x, int y, int colour) {
        if (!mode_.graphics || colour < 0 || colour > 15) rejectPlot();
        int column = 0;
        int row = 0;
        if (!toPixel(x, y, column, row)) return;
        storePixel(column, ringRow(row), static_cast<std::uint8_t>(colour));
        touch();
    }
    void setViewport(int x1, int y1, int x2, int y2);
    void setWindow(float x1, float y1, float x2, float y2);
    void resetDrawingArea();  // no viewport and no window, as error recovery wants it

    // Line editing draws the edited line in place. The characters go into consecutive
    // cells from `at` on, wrapping onto the next rows; running past the last row scrolls
    // the screen (the cursor moves up with its text). Returns where `at` is after that
    // scrolling, so the editor can keep track of the start of its line. Does not move
    // the cursor otherwise. A position off the grid raises 5, as for setCursor.
    TextPosition writeAt(TextPosition at, std::string_view text);
    void setCursor(TextPosition at);  // column up to columns + 1 (row full)
    void setCursorVisible(bool visible);

    // --- state for the logic, the dumps and the tests ---
    [[nodiscard]] const DisplayMode& mode() const { return mode_; }
    [[nodiscard]] int background() const { return background_.load(std::memory_order_relaxed); }
    [[nodiscard]] int foreground() const { return foreground_; }
    [[nodiscard]] TextPosition cursor() const { return cursor_; }
    [[nodiscard]] std::optional<PixelRect> viewport() const { return viewport_; }
    [[nodiscard]] std::optional<LogicalRect> window() const { return window_; }
    [[nodiscard]] std::uint8_t pixel(int x, int y) const;         // palette index, 0..15
    [[nodiscard]] std::uint32_t pixelRgb(int x, int y) const;     // palette applied, entry 0 = background
    [[nodiscard]] unsigned char cell(int row, int column) const;  // from 1; blank after a clear
    [[nodiscard]] std::string rowText(int row) const;             // the whole row, `columns` characters

    // The pixel a logical point lands on, through window and viewport; nullopt when clipped.
    [[nodiscard]] std::optional<std::pair<int, int>> mapPoint(int x, int y) const;

    // The window's title and the buffers' timing: beside the picture, never in it.
    [[nodiscard]] StatusLine& status() { return status_; }
    [[nodiscard]] const StatusLine& status() const { return status_; }

    // --- presenter side (any thread) ---
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> rgb;  // width * height, 0xRRGGBB
        bool cursorVisible = false;      // the presenter draws the cursor; it is not in `rgb`
        int cursorX = 0, cursorY = 0, cellWidth = 8, cellHeight = 14;  // the cursor's cell, in pixels
    };
    void snapshotRgb(Frame& frame) const;
    // --- the picture for files, on the logic thread ---
    // The palette as shown: entry 0 is the background colour.
    [[nodiscard]] std::array<std::uint32_t, 16> shownPalette() const;
    // `rowCount` rows of pixels from `firstRow` (0 at the top), row r at
    // out + r * stride: palette indices two a byte, the first in the high half
    // (width / 2 bytes a row, rounded up), or three bytes of red, green and
    // blue a pixel. Rows off the picture raise std::out_of_range.
    void readPackedIndices(int firstRow, int rowCount, std::uint8_t* out, std::size_t stride) const;
    void readRgbBytes(int firstRow, int rowCount, std::uint8_t* out, std::size_t stride) const;
    // True when the picture may have changed since the last call, which a
    // presenter makes before each snapshot to skip unchanged frames. One
    // presenter at a time. The listener is told of the next change after it.
    [[nodiscard]] bool takeChanges() const {
        announced_.store(false, std::memory_order_seq_cst);
        return changed_.exchange(false, std::memory_order_seq_cst);
    }
    // Whether takeChanges() would be true, without taking them.
    [[nodiscard]] bool hasChanges() const { return changed_.load(std::memory_order_acquire); }
    // Set while the logic is not running.
    void setChangeListener(ScreenChangeListener* listener) { changeListener_ = listener; }

private:
    // Where plotted points land: the viewport (or the whole screen) and the window's
    // mapping onto it, worked out when either is set so that a point costs a few
    // arithmetic operations.
    struct DrawingArea {
        int left = 0, top = 0;     // the viewport's top-left corner
        int lastX = 0, lastY = 0;  // W and H: width and height less one
        // The ring row of screen row 0 and the ring's length, beside the values
        // a point needs anyway. The origin is a multiple of the cell height, so
        // that text rows never straddle the ring's end.
        int originRow = 0, ringRows = kTextMode.height;
        bool windowed = false;
        double windowLeft = 0, windowTop = 0, windowWidth = 1, windowHeight = 1;
    };

    static constexpr std::uint8_t kLastEpoch = 255;

    // The ring row that holds screen row y (0 at the top).
    [[nodiscard]] int ringRow(int y) const {
        const int row = y + area_.originRow;
        return row < area_.ringRows ? row : row - area_.ringRows;
    }
    [[nodiscard]] static std::size_t pixelIndex(int x, int ring) {
        return static_cast<std::size_t>(ring) * kMaxScreenWidth + static_cast<std::size_t>(x);
    }
    [[nodiscard]] unsigned rowEpoch(int ring) const { return rowEpochs_[static_cast<std::size_t>(ring)]; }
    // A pixel holds its colour in the low byte and the epoch of its row it was drawn in above it.
    void storePixel(int x, int ring, std::uint8_t colour) {
        pixels_[pixelIndex(x, ring)].store(static_cast<std::uint16_t>(rowEpoch(ring) << 8 | colour),
                                           std::memory_order_relaxed);
    }
    [[nodiscard]] std::uint8_t loadPixel(int x, int ring) const {
        const unsigned stored = pixels_[pixelIndex(x, ring)].load(std::memory_order_relaxed);
        return (stored >> 8) == rowEpoch(ring) ? static_cast<std::uint8_t>(stored) : 0;
    }
    // Where a plotted point lands; runs once per point, so it stays inline and
    // free of library calls: std::rint rounds to nearest with halves to even
    // in the default rounding mode, and compiles to a few instructions.
    [[nodiscard]] bool toPixel(int x, int y, int& column, int& row) const {
        const DrawingArea& area = area_;
        if (!area.windowed) {
            if (x < 0 || x > area.lastX || y < 0 || y > area.lastY) return false;
            column = area.left + x;
            row = area.top + y;
            return true;
        }
        // Multiplying before dividing keeps exact halves exact, so they round to even.
        const double mappedX = std::rint((x - area.windowLeft) * area.lastX / area.windowWidth);
        const double mappedY = std::rint((y - area.windowTop) * area.lastY / area.windowHeight);
        if (!(mappedX >= 0 && mappedX <= area.lastX && mappedY >= 0 && mappedY <= area.lastY)) return false;
        column = area.left + static_cast<int>(mappedX);
        row = area.top + static_cast<int>(mappedY);
        return true;
    }
    // readRow(r, pixels, tag) for rows firstRow + r of a picture `height` rows
    // high: the row's pixels from the left, and the epoch tag that those drawn
    // since the row was last cleared carry.
    template <class ReadRow>
    void forEachPictureRow(int height, int firstRow, int rowCount, ReadRow readRow) const;
    void requireRows(int firstRow, int rowCount) const;
    // A stored pixel's palette index as it shows in its row.
    [[nodiscard]] static unsigned shownIndex(unsigned stored, unsigned tag) {
        return (stored & 0xFF00u) == tag ? stored & 0x0Fu : 0u;
    }
    // Error 5: plotting outside a graphics mode, or with a colour outside 0..15.
    [[noreturn]] static void rejectPlot();
    void clearRingRow(int ring);
    void eraseRingRow(int ring);
    void publishRowEpochs(int firstRing, int lastRing);
    void clearRingRows(int rows);
    void enterMode(const DisplayMode& mode);
    void updateDrawingArea();
    bool wrapFullRow(TextPosition& at);
    void putCharacter(unsigned char character);
    void drawCell(int row, int column, unsigned char character);
    void scrollUp();
    void moveCursor(TextPosition at);
    void requireOnGrid(TextPosition at) const;
    void fillPixels(const PixelRect& rect);
    void blankCellsInside(const PixelRect& rect);
    // A store and no load, so that plotting a dot per sample builds no chain
    // through memory; release, so that a presenter that takes the change also
    // sees the pixels before it.
    void touch() { changed_.store(true, std::memory_order_release); }
    // At the end of an operation that changed the picture (not a plotted
    // point): the listener is told unless it was told since the presenter
    // last took the changes. The presenter clears `announced_` before it
    // takes `changed_`; in the single order of these sequentially consistent
    // operations, either this exchange comes after that clear and tells, or
    // the presenter's take comes after this store and sees the change.
    void announce() {
        if (changeListener_ == nullptr) return;
        changed_.store(true, std::memory_order_seq_cst);
        if (!announced_.exchange(true, std::memory_order_seq_cst)) changeListener_->onScreenChange();
    }

    std::set<int> unavailableModes_;
    DisplayMode mode_ = kTextMode;
    // Pixels are kept with a fixed row length of kMaxScreenWidth in every mode.
    std::array<std::atomic<std::uint16_t>, kMaxScreenWidth * kMaxScreenHeight> pixels_{};
    // Each row's epoch: the logic's own copy, and the presenter's, eight rows to a word.
    std::array<std::uint8_t, kMaxScreenHeight> rowEpochs_{};
    std::array<std::atomic<std::uint64_t>, kMaxScreenHeight / 8> sharedRowEpochs_{};
    std::atomic<int> sharedOriginRow_{0};  // the presenter's copy of area_.originRow
    std::array<unsigned char, kMaxTextColumns * kMaxTextRows> cells_{};
    int foreground_ = kTextMode.defaultForeground;
    TextPosition cursor_{};
    std::optional<PixelRect> viewport_;
    std::optional<LogicalRect> window_;
    DrawingArea area_;

    // What the presenter reads, besides the pixels.
    std::atomic<int> frameWidth_{kTextMode.width};
    std::atomic<int> frameHeight_{kTextMode.height};
    std::atomic<int> cellWidth_{kTextMode.cellWidth};
    std::atomic<int> cellHeight_{kTextMode.cellHeight};
    std::atomic<int> background_{0};
    std::atomic<bool> cursorVisible_{false};
    std::atomic<int> cursorX_{0};  // top-left pixel of the cursor's cell
    std::atomic<int> cursorY_{0};
    mutable std::atomic<bool> changed_{true};
    mutable std::atomic<bool> announced_{false};
    ScreenChangeListener* changeListener_ = nullptr;
    StatusLine status_;
};

// The console's form of a number: a blank (or "-"), the digits, one trailing blank.
[[nodiscard]] std::string consoleNumberText(long value);

}  // namespace korvalen
