#include "platform/screen/virtual_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/errors.h"
#include "platform/screen/console_font.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr unsigned char kBlank = ' ';
constexpr int kColourCount = static_cast<int>(kPalette.size());
// Glyph rows are one byte wide in every mode, so a glyph's row is drawn in a
// loop the compiler unrolls.
constexpr int kGlyphWidth = 8;
static_assert(kTextMode.cellWidth == kGlyphWidth && kMode9.cellWidth == kGlyphWidth &&
              kMode12.cellWidth == kGlyphWidth);

[[noreturn]] void illegalFunctionCall() {
    throw SystemError{errc::kIllegalFunctionCall};
}

void requireColour(int colour) {
    if (colour < 0 || colour >= kColourCount) illegalFunctionCall();
}

// The palette as it shows: entry 0 is the background colour.
[[nodiscard]] std::array<std::uint32_t, 16> paletteOver(int background) {
    auto palette = kPalette;
    palette[0] = kPalette[static_cast<std::size_t>(background)];
    return palette;
}

[[nodiscard]] std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kMaxTextColumns + static_cast<std::size_t>(column - 1);
}

}  // namespace

std::string consoleNumberText(long value) {
    return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

VirtualScreen::VirtualScreen(std::set<int> unavailableModes)
    : unavailableModes_(std::move(unavailableModes)) {
    enterMode(kTextMode);
}

// --- modes and colours ---

void VirtualScreen::enterMode(const DisplayMode& mode) {
    mode_ = mode;
    frameWidth_.store(mode.width, kRelaxed);
    frameHeight_.store(mode.height, kRelaxed);
    cellWidth_.store(mode.cellWidth, kRelaxed);
    cellHeight_.store(mode.cellHeight, kRelaxed);
    foreground_ = mode.defaultForeground;
    background_.store(0, kRelaxed);
    viewport_.reset();
    window_.reset();
    updateDrawingArea();
    // Every row of the ring, also those the old mode used and this one does not.
    clearRingRows(kMaxScreenHeight);
    area_.originRow = 0;
    sharedOriginRow_.store(0, kRelaxed);
    cells_.fill(kBlank);
    moveCursor({});
    announce();
}

void VirtualScreen::setScreenMode(int mode) {
    const auto selected = graphicsMode(mode);
    if (!selected) illegalFunctionCall();
    if (selected->number == mode_.number) return;
    if (unavailableModes_.contains(mode)) illegalFunctionCall();
    enterMode(*selected);
}

void VirtualScreen::restoreTextMode() {
    enterMode(kTextMode);
}

void VirtualScreen::setBackground(int colour) {
    requireColour(colour);
    background_.store(colour, kRelaxed);
    touch();
    announce();
}

// --- text ---

void VirtualScreen::drawCell(int row, int column, unsigned char character) {
    cells_[cellIndex(row, column)] = character;
    const auto glyph = screen::glyphRows(character, mode_.cellHeight);
    const int left = (column - 1) * mode_.cellWidth;
    const int top = (row - 1) * mode_.cellHeight;
    const auto ink = static_cast<std::uint8_t>(foreground_);
    for (int line = 0; line < mode_.cellHeight; ++line) {
        const unsigned bits = glyph[static_cast<std::size_t>(line)];
        const int ring = ringRow(top + line);
        const unsigned epoch = rowEpoch(ring) << 8;
        auto* const pixels = &pixels_[pixelIndex(left, ring)];
        for (int dot = 0; dot < kGlyphWidth; ++dot) {
            const bool set = (bits & (0x80u >> dot)) != 0;
            pixels[dot].store(static_cast<std::uint16_t>(epoch | (set ? ink : 0u)), kRelaxed);
        }
    }
}

// The whole screen moves up by one text row, graphics included, as the
// adapter's scrolling does; the new last row is blank. The top text row is
// cleared and becomes the bottom one by moving the origin past it, so a
// scroll costs the same in every mode however much is on the screen.
void VirtualScreen::scrollUp() {
    for (int line = 0; line < mode_.cellHeight; ++line) clearRingRow(ringRow(line));
    area_.originRow = ringRow(mode_.cellHeight);
    sharedOriginRow_.store(area_.originRow, kRelaxed);
    const auto rowStart = [](int row) { return static_cast<std::ptrdiff_t>(cellIndex(row, 1)); };
    std::copy(cells_.begin() + rowStart(2), cells_.begin() + rowStart(mode_.rows + 1),
              cells_.begin() + rowStart(1));
    std::fill_n(cells_.begin() + rowStart(mode_.rows), mode_.columns, kBlank);
}

// A full row keeps its position just past the end until the next character
// arrives, so that text filling the row exactly and then a line break take one
// row, not two. This moves such a position to the start of the next row,
// scrolling at the last one; true when it scrolled.
bool VirtualScreen::wrapFullRow(TextPosition& at) {
    if (at.column <= mode_.columns) return false;
    at.column = 1;
    if (at.row < mode_.rows) {
        ++at.row;
        return false;
    }
    scrollUp();
    return true;
}

void VirtualScreen::putCharacter(unsigned char character) {
    TextPosition at = cursor_;
    wrapFullRow(at);
    drawCell(at.row, at.column, character);
    ++at.column;
    moveCursor(at);
}

void VirtualScreen::newLine() {
    if (cursor_.row == mode_.rows) {
        scrollUp();
        moveCursor({mode_.rows, 1});
    } else {
        moveCursor({cursor_.row + 1, 1});
    }
    announce();
}

// A text that scrolls the screen by a whole screen or more leaves nothing of
// what was there nor of its own beginning. The same picture comes from a
// cleared screen and the part of the text that stays on it, so a label of
// megabytes costs a screenful of characters, not one scroll per row.
void VirtualScreen::printText(std::string_view text) {
    if (text.empty()) return;
    const long columns = mode_.columns;
    const long rows = mode_.rows;
    // Cells counted from the top-left one; a full row's cursor is the next row's first cell.
    const long start = (cursor_.row - 1) * columns + cursor_.column - 1;
    const long lastRow =
        (start + static_cast<long>(text.size()) - 1) / columns;  // from 0, below the screen too
    if (lastRow - (rows - 1) >= rows) {
        const long firstShownRow = lastRow - rows + 1;
        text.remove_prefix(static_cast<std::size_t>(firstShownRow * columns - start));
        clearRingRows(mode_.height);
        cells_.fill(kBlank);
        moveCursor({});
    }
    for (const char character : text) putCharacter(static_cast<unsigned char>(character));
    announce();
}

void VirtualScreen::printLine(std::string_view text) {
    printText(text);
    newLine();
}

void VirtualScreen::printItem(std::string_view item) {
    const auto length = static_cast<long>(item.size());
    if (cursor_.column != 1 && cursor_.column + length - 1 > mode_.columns) newLine();
    printText(item);
}

void VirtualScreen::printInteger(long value) {
    printItem(consoleNumberText(value));
    newLine();
}

void VirtualScreen::requireOnGrid(TextPosition at) const {
    if (at.row < 1 || at.row > mode_.rows || at.column < 1 || at.column > mode_.columns + 1) {
        illegalFunctionCall();
    }
}

TextPosition VirtualScreen::writeAt(TextPosition at, std::string_view text) {
    requireOnGrid(at);
    TextPosition next = at;
    for (const char character : text) {
        if (wrapFullRow(next)) {
            --at.row;
            moveCursor({std::max(1, cursor_.row - 1), cursor_.column});
        }
        drawCell(next.row, next.column, static_cast<unsigned char>(character));
        ++next.column;
    }
    touch();
    announce();
    return at;
}

void VirtualScreen::moveCursor(TextPosition at) {
    cursor_ = at;
    // A full row shows the cursor in its last cell.
    cursorX_.store((std::min(at.column, mode_.columns) - 1) * mode_.cellWidth, kRelaxed);
    cursorY_.store((at.row - 1) * mode_.cellHeight, kRelaxed);
    touch();
}

void VirtualScreen::setCursor(TextPosition at) {
    requireOnGrid(at);
    moveCursor(at);
    announce();
}

void VirtualScreen::setCursorVisible(bool visible) {
    cursorVisible_.store(visible, kRelaxed);
    touch();
    announce();
}

// --- graphics ---

void VirtualScreen::fillPixels(const PixelRect& rect) {
    const bool wholeRows = rect.x1 == 0 && rect.x2 == mode_.width - 1;
    for (int y = rect.y1; y <= rect.y2; ++y) {
        const int ring = ringRow(y);
        if (wholeRows) {
            clearRingRow(ring);
        } else {
            for (int x = rect.x1; x <= rect.x2; ++x) storePixel(x, ring, 0);
        }
    }
}

// Clearing a row only starts a new epoch of it: its pixels of older epochs read
// as background. The row's pixels are really erased once every 256 clears,
// before its epoch comes round again.
void VirtualScreen::clearRingRow(int ring) {
    auto& epoch = rowEpochs_[static_cast<std::size_t>(ring)];
    if (epoch == kLastEpoch) {
        eraseRingRow(ring);
    } else {
        ++epoch;
    }
    publishRowEpochs(ring, ring);
}

void VirtualScreen::eraseRingRow(int ring) {
    for (int x = 0; x < kMaxScreenWidth; ++x) pixels_[pixelIndex(x, ring)].store(0, kRelaxed);
    rowEpochs_[static_cast<std::size_t>(ring)] = 0;
}

// The presenter's copy of the epochs of rows firstRing..lastRing.
void VirtualScreen::publishRowEpochs(int firstRing, int lastRing) {
    for (int word = firstRing / 8; word <= lastRing / 8; ++word) {
        std::uint64_t epochs = 0;
        std::memcpy(&epochs, rowEpochs_.data() + static_cast<std::ptrdiff_t>(word) * 8, sizeof epochs);
        sharedRowEpochs_[static_cast<std::size_t>(word)].store(epochs, kRelaxed);
    }
}

// The live capture clears the whole screen every 640 samples: a new epoch for
// each of the first `rows` rows, in one plain loop but once every 256 clears.
void VirtualScreen::clearRingRows(int rows) {
    const auto first = rowEpochs_.begin();
    const auto last = first + rows;
    if (std::find(first, last, kLastEpoch) != last) {
        for (int ring = 0; ring < rows; ++ring) clearRingRow(ring);
        return;
    }
    for (auto epoch = first; epoch != last; ++epoch) ++*epoch;
    publishRowEpochs(0, rows - 1);
}

void VirtualScreen::clearScreen() {
    if (viewport_) {
        fillPixels(*viewport_);
        blankCellsInside(*viewport_);
        touch();
    } else {
        clearRingRows(mode_.height);
        cells_.fill(kBlank);
        moveCursor({});
    }
    announce();
}

// The text grid keeps what the screen shows: a cell whose pixels all lay in
// the cleared viewport shows nothing any more.
void VirtualScreen::blankCellsInside(const PixelRect& rect) {
    const int firstRow = (rect.y1 + mode_.cellHeight - 1) / mode_.cellHeight + 1;
    const int lastRow = (rect.y2 + 1) / mode_.cellHeight;
    const int firstColumn = (rect.x1 + mode_.cellWidth - 1) / mode_.cellWidth + 1;
    const int lastColumn = (rect.x2 + 1) / mode_.cellWidth;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells_[cellIndex(row, column)] = kBlank;
    }
}

void VirtualScreen::updateDrawingArea() {
    const PixelRect area = viewport_.value_or(PixelRect{0, 0, mode_.width - 1, mode_.height - 1});
    const int originRow = area_.originRow;
    area_ = DrawingArea{};
    area_.originRow = originRow;
    area_.ringRows = mode_.height;
    area_.left = area.x1;
    area_.top = area.y1;
    area_.lastX = area.x2 - area.x1;
    area_.lastY = area.y2 - area.y1;
    if (window_) {
        area_.windowed = true;
        area_.windowLeft = window_->x1;
        area_.windowTop = window_->y1;
        area_.windowWidth = static_cast<double>(window_->x2) - window_->x1;
        area_.windowHeight = static_cast<double>(window_->y2) - window_->y1;
    }
}

void VirtualScreen::setViewport(int x1, int y1, int x2, int y2) {
    if (!mode_.graphics) illegalFunctionCall();
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    if (left == right || top == bottom) illegalFunctionCall();
    if (left < 0 || right >= mode_.width || top < 0 || bottom >= mode_.height) illegalFunctionCall();
    viewport_ = PixelRect{left, top, right, bottom};
    updateDrawingArea();
}

void VirtualScreen::setWindow(float x1, float y1, float x2, float y2) {
    if (!mode_.graphics) illegalFunctionCall();
    // A window without finite corners could map no point anywhere.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        illegalFunctionCall();
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    if (left == right || top == bottom) illegalFunctionCall();
    window_ = LogicalRect{left, top, right, bottom};
    updateDrawingArea();
}

void VirtualScreen::resetDrawingArea() {
    viewport_.reset();
    window_.reset();
    updateDrawingArea();
}

std::optional<std::pair<int, int>> VirtualScreen::mapPoint(int x, int y) const {
    int column = 0;
    int row = 0;
    if (!mode_.graphics || !toPixel(x, y, column, row)) return std::nullopt;
    return std::pair{column, row};
}

void VirtualScreen::rejectPlot() {
    illegalFunctionCall();
}

// --- reading the picture ---

std::uint8_t VirtualScreen::pixel(int x, int y) const {
    if (x < 0 || x >= mode_.width || y < 0 || y >= mode_.height)
        throw std::out_of_range("pixel off the screen");
    return loadPixel(x, ringRow(y));
}

std::uint32_t VirtualScreen::pixelRgb(int x, int y) const {
    return shownPalette()[pixel(x, y)];
}

unsigned char VirtualScreen::cell(int row, int column) const {
    if (row < 1 || row > mode_.rows || column < 1 || column > mode_.columns) {
        throw std::out_of_range("cell off the text grid");
    }
    return cells_[cellIndex(row, column)];
}

std::string VirtualScreen::rowText(int row) const {
    if (row < 1 || row > mode_.rows) throw std::out_of_range("row off the text grid");
    const auto start = cells_.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 1));
    return {start, start + mode_.columns};
}

// Runs on the presenter's thread too: only atomics are read, so the logic never
// waits. A frame taken during a change may show part of it; the next one is whole.
template <class ReadRow>
void VirtualScreen::forEachPictureRow(int height, int firstRow, int rowCount, ReadRow readRow) const {
    const int origin = sharedOriginRow_.load(kRelaxed);
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        // origin < kMaxScreenHeight and y < height, so the ring row stays on the
        // ring even when a mode change is seen half done.
        int ring = y + origin;
        if (ring >= height) ring -= height;
        const unsigned epoch =
            static_cast<unsigned>(sharedRowEpochs_[static_cast<std::size_t>(ring) / 8].load(kRelaxed) >>
                                  (ring % 8 * 8)) &
            0xFFu;
        readRow(y - firstRow, &pixels_[pixelIndex(0, ring)], epoch << 8);
    }
}

void VirtualScreen::snapshotRgb(Frame& frame) const {
    const auto palette = paletteOver(background_.load(kRelaxed));
    frame.width = frameWidth_.load(kRelaxed);
    frame.height = frameHeight_.load(kRelaxed);
    frame.rgb.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    const int width = frame.width;
    std::uint32_t* out = frame.rgb.data();
    forEachPictureRow(frame.height, 0, frame.height,
                      [&](int, const std::atomic<std::uint16_t>* row, unsigned tag) {
#pragma GCC unroll 8
                          for (int x = 0; x < width; ++x)
                              out[x] = palette[shownIndex(row[x].load(kRelaxed), tag)];
                          out += width;
                      });
    frame.cursorVisible = cursorVisible_.load(kRelaxed);
    frame.cursorX = cursorX_.load(kRelaxed);
    frame.cursorY = cursorY_.load(kRelaxed);
    frame.cellWidth = cellWidth_.load(kRelaxed);
    frame.cellHeight = cellHeight_.load(kRelaxed);
}

void VirtualScreen::requireRows(int firstRow, int rowCount) const {
    if (firstRow < 0 || rowCount < 0 || rowCount > mode_.height - firstRow) {
        throw std::out_of_range("rows off the picture");
    }
}

std::array<std::uint32_t, 16> VirtualScreen::shownPalette() const {
    return paletteOver(background());
}

#if defined(__SSE2__)
// Sixteen pixels at a time while sixteen are left: returns how many were
// packed. Vector loads are plain reads, which on the logic thread, the only
// one that writes the pixels, race with nothing: a presenter only reads.
[[nodiscard]] static int packSixteens(const std::atomic<std::uint16_t>* row, int width, unsigned tag,
                                      std::uint8_t* packed) {
    static_assert(sizeof(std::atomic<std::uint16_t>) == sizeof(std::uint16_t) &&
                      std::atomic<std::uint16_t>::is_always_lock_free,
                  "a stored pixel is its 16-bit value");
    const auto* stored = reinterpret_cast<const __m128i*>(row);
    const __m128i tags = _mm_set1_epi16(static_cast<short>(tag));
    const __m128i epochs = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i colours = _mm_set1_epi16(0x000F);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const auto shown = [&](__m128i pixels) {
        return _mm_and_si128(_mm_and_si128(pixels, colours),
                             _mm_cmpeq_epi16(_mm_and_si128(pixels, epochs), tags));
    };
    int x = 0;
    for (; x + 16 <= width; x += 16, stored += 2, packed += 8) {
        const __m128i indices =
            _mm_packus_epi16(shown(_mm_loadu_si128(stored)), shown(_mm_loadu_si128(stored + 1)));
        // Each 16-bit lane holds two indices, the first in its low byte.
        const __m128i pairs =
            _mm_and_si128(_mm_or_si128(_mm_slli_epi16(indices, 4), _mm_srli_epi16(indices, 8)), lowBytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(packed), _mm_packus_epi16(pairs, pairs));
    }
    return x;
}
#endif

// Two pixels to a byte as they are read, which for a picture of many pages
// keeps both the stored pixels and the packed rows in the cache.
void VirtualScreen::readPackedIndices(int firstRow, int rowCount, std::uint8_t* out,
                                      std::size_t stride) const {
    requireRows(firstRow, rowCount);
    const int width = mode_.width;
    forEachPictureRow(
        mode_.height, firstRow, rowCount, [&](int y, const std::atomic<std::uint16_t>* row, unsigned tag) {
            std::uint8_t* packed = out + static_cast<std::size_t>(y) * stride;
            int x = 0;
#if defined(__SSE2__)
            x = packSixteens(row, width, tag, packed);
            packed += x / 2;
#endif
            for (; x + 1 < width; x += 2) {
                *packed++ = static_cast<std::uint8_t>(shownIndex(row[x].load(kRelaxed), tag) << 4 |
                                                      shownIndex(row[x + 1].load(kRelaxed), tag));
            }
            if (x < width) *packed = static_cast<std::uint8_t>(shownIndex(row[x].load(kRelaxed), tag) << 4);
        });
}

// Each colour as its three bytes and a fourth, so that a pixel is one store of
// four bytes, the fourth overwritten by the next pixel's (the last one of a row
// is stored byte by byte, to stay inside the row).
void VirtualScreen::readRgbBytes(int firstRow, int rowCount, std::uint8_t* out, std::size_t stride) const {
    requireRows(firstRow, rowCount);
    std::array<std::array<std::uint8_t, 4>, 16> colours{};
    const auto palette = shownPalette();
    for (std::size_t index = 0; index < colours.size(); ++index) {
        const std::uint32_t rgb = palette[index];
        colours[index] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                          static_cast<std::uint8_t>(rgb), 0};
    }
    const int width = mode_.width;
    forEachPictureRow(
        mode_.height, firstRow, rowCount, [&](int y, const std::atomic<std::uint16_t>* row, unsigned tag) {
            std::uint8_t* bytes = out + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x + 1 < width; ++x, bytes += 3) {
                std::memcpy(bytes, colours[shownIndex(row[x].load(kRelaxed), tag)].data(), 4);
            }
            std::memcpy(bytes, colours[shownIndex(row[width - 1].load(kRelaxed), tag)].data(), 3);
        });
}

}  // namespace korvalen
