/*
 * Drives a VirtualScreen through its public calls and reads the result back as palette indices
 * (pixel), characters (cell, rowText) and colours (pixelRgb, snapshots). cellShowsGlyph ties the
 * first two together by comparing a cell's pixels with the font's bitmap. Graphics tests select a
 * graphics mode first, since plotting, viewports and windows raise error 5 in the text mode. Rows
 * and columns count from 1, pixels from 0. takeChanges empties the record of changes, so a test
 * that checks it takes once beforehand to start from nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/screen/console_font.h"
#include "platform/screen/virtual_screen.h"
#include "support/screen_text.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;
using testing::padded;

using Pixel = std::optional<std::pair<int, int>>;

// The program's own screen: mode 9 selected.
VirtualScreen& mode9Screen(VirtualScreen& screen) {
    // Returns the caller's own screen, so that a test can chain its first call to the selection of
    // the mode.
    screen.setScreenMode(9);
    return screen;
}

// True when the cell shows exactly the font's glyph for `character` in `ink`.
bool cellShowsGlyph(const VirtualScreen& screen, int row, int column, unsigned char character, int ink) {
    const DisplayMode& mode = screen.mode();
    // The font gives one byte for each line of the cell, with the leftmost dot in the top bit.
    const auto glyph = screen::glyphRows(character, mode.cellHeight);
    for (int line = 0; line < mode.cellHeight; ++line) {
        for (int dot = 0; dot < mode.cellWidth; ++dot) {
            const bool set = (glyph[static_cast<std::size_t>(line)] & (0x80 >> dot)) != 0;
            // Cells count from 1, so with cells 8 wide and 14 high, row 2, column 3 starts at
            // pixel (16, 14).
            const int x = (column - 1) * mode.cellWidth + dot;
            const int y = (row - 1) * mode.cellHeight + line;
            // Unset dots must be exactly 0, so anything left over from an earlier drawing in the
            // cell fails the check as well as a missing dot.
            if (screen.pixel(x, y) != (set ? ink : 0)) return false;
        }
    }
    return true;
}

// Counts palette indices other than 0, so the background colour makes no difference to the result.
int inkedPixelsInCell(const VirtualScreen& screen, int row, int column) {
    const DisplayMode& mode = screen.mode();
    int count = 0;
    for (int y = (row - 1) * mode.cellHeight; y < row * mode.cellHeight; ++y) {
        for (int x = (column - 1) * mode.cellWidth; x < column * mode.cellWidth; ++x)
            count += screen.pixel(x, y) != 0;
    }
    return count;
}

TEST(VirtualScreen, StartsInTheTextModeWithTextDrawnButNoGraphics) {
    VirtualScreen screen;
    EXPECT_EQ(screen.mode().number, 0);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_EQ(screen.rowText(1), padded(""));
    // errorCodeOf gives the code of the error raised, or 0 when there is none. mapPoint, by
    // contrast, raises nothing in the text mode and just finds no pixel.
    EXPECT_EQ(errorCodeOf([&] { screen.plotPoint(0, 0); }), 5);
    EXPECT_EQ(screen.mapPoint(0, 0), std::nullopt);

    screen.printText("K");
    EXPECT_EQ(screen.cell(1, 1), 'K');
    EXPECT_TRUE(cellShowsGlyph(screen, 1, 1, 'K', 7));  // the 8x16 font

    // The text mode is drawn too: 25 rows of 16 lines make the 400 lines of the frame.
    VirtualScreen::Frame frame;
    screen.snapshotRgb(frame);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 400);
    EXPECT_EQ(frame.cellHeight, 16);
}

TEST(VirtualScreen, DrawsGlyphsOfTheRealFontOpaquely) {
    VirtualScreen screen;
    // The dot lies inside the first cell and is drawn before the text. The glyph check below then
    // fails if printing leaves dots of the old colour between the strokes.
    mode9Screen(screen).plotPoint(3, 3, 4);  // under the 'K', and overwritten by it
    screen.printText("K ");
    EXPECT_GT(inkedPixelsInCell(screen, 1, 1), 10);
    EXPECT_TRUE(cellShowsGlyph(screen, 1, 1, 'K', 15));
    EXPECT_EQ(inkedPixelsInCell(screen, 1, 2), 0);
    EXPECT_EQ(screen.rowText(1), padded("K"));
    EXPECT_EQ(screen.cursor().column, 3);
}

TEST(VirtualScreen, SelectingTheModeInForceChangesNothing) {
    VirtualScreen screen;
    // Gives the background, text, viewport, dots and cursor values that differ from those of a
    // fresh mode, so that a reset would be noticed.
    mode9Screen(screen).setBackground(1);
    screen.printText("MENU");
    screen.setViewport(0, 0, 639, 174);
    screen.plotPoint(5, 5, 5);

    screen.setScreenMode(9);
    EXPECT_EQ(screen.background(), 1);
    ASSERT_TRUE(screen.viewport());
    EXPECT_EQ(screen.viewport()->y2, 174);
    EXPECT_EQ(screen.pixel(5, 5), 5);
    EXPECT_EQ(screen.rowText(1), padded("MENU"));
    EXPECT_EQ(screen.cursor().column, 5);

    // Leaving for mode 12 makes the return to mode 9 a real change of mode, which puts back the
    // defaults and clears picture and text, unlike the repeated selection above.
    screen.setScreenMode(12);
    screen.setScreenMode(9);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_EQ(screen.foreground(), 15);
    EXPECT_FALSE(screen.viewport());
    EXPECT_FALSE(screen.window());
    EXPECT_EQ(screen.pixel(5, 5), 0);
    EXPECT_EQ(screen.rowText(1), padded(""));
    EXPECT_EQ(screen.cursor().row, 1);
    EXPECT_EQ(screen.cursor().column, 1);
}

TEST(VirtualScreen, ModeTwelveHasItsOwnGrid) {
    VirtualScreen screen;
    screen.setScreenMode(12);
    EXPECT_EQ(screen.mode().rows, 30);
    screen.printText("K");
    EXPECT_TRUE(cellShowsGlyph(screen, 1, 1, 'K', 15));
    // The last pixel of a 640 by 480 picture; y = 480 is the first line below it.
    EXPECT_EQ(screen.mapPoint(639, 479), Pixel({639, 479}));
    EXPECT_EQ(screen.mapPoint(0, 480), std::nullopt);
}

TEST(VirtualScreen, RestoringTheTextModeClearsIt) {
    VirtualScreen screen;
    mode9Screen(screen).setBackground(1);
    screen.printText("BYE");
    screen.restoreTextMode();
    EXPECT_EQ(screen.mode().number, 0);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_EQ(screen.rowText(1), padded(""));
    EXPECT_EQ(screen.pixel(0, 399), 0);
}

TEST(VirtualScreen, RaisesIllegalFunctionCallAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(VirtualScreen&)> operation;
    };
    // Coordinates run to 639 and 349 in mode 9, so 640 and 350 are the first ones refused. A
    // viewport or window with two equal x or two equal y is refused too.
    const Case cases[] = {
        {"mode 0", [](VirtualScreen& s) { s.setScreenMode(0); }},
        {"mode 13", [](VirtualScreen& s) { s.setScreenMode(13); }},
        {"unavailable mode 12", [](VirtualScreen& s) { s.setScreenMode(12); }},
        {"viewport equal x", [](VirtualScreen& s) { s.setViewport(10, 0, 10, 100); }},
        {"viewport equal y", [](VirtualScreen& s) { s.setViewport(0, 50, 100, 50); }},
        {"viewport x off the screen", [](VirtualScreen& s) { s.setViewport(0, 0, 640, 100); }},
        {"viewport y off the screen", [](VirtualScreen& s) { s.setViewport(0, 0, 100, 350); }},
        {"viewport negative corner", [](VirtualScreen& s) { s.setViewport(-1, 0, 100, 100); }},
        {"window equal x", [](VirtualScreen& s) { s.setWindow(3, 0, 3, 10); }},
        {"window equal y", [](VirtualScreen& s) { s.setWindow(0, 2.5F, 10, 2.5F); }},
        {"window infinite",
         [](VirtualScreen& s) { s.setWindow(0, 0, std::numeric_limits<float>::infinity(), 10); }},
        {"plot colour 16", [](VirtualScreen& s) { s.plotPoint(0, 0, 16); }},
        {"plot colour -1", [](VirtualScreen& s) { s.plotPoint(0, 0, -1); }},
        {"background 16", [](VirtualScreen& s) { s.setBackground(16); }},
        {"cursor past the grid",
         [](VirtualScreen& s) {
             // Mode 9 has 25 text rows.
             s.setCursor({26, 1});
         }},
        {"cursor past the row",
         [](VirtualScreen& s) {
             // Column 81 is a valid place, where the cursor waits after a full row, so 82 is the
             // first column refused.
             s.setCursor({1, 82});
         }},
        {"write off the grid",
         [](VirtualScreen& s) {
             (void)s.writeAt({0, 1}, "X");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The constructor argument makes mode 12 unavailable on this screen; elsewhere in these
        // tests it can be selected.
        VirtualScreen screen({12});
        // The background, viewport and window differ from the defaults, so the checks below notice
        // an operation that changes or resets something before it fails. A new screen for each
        // case keeps the cases independent.
        mode9Screen(screen).setBackground(1);
        screen.setViewport(0, 0, 639, 174);
        screen.setWindow(0, 0, 639, 349);
        EXPECT_EQ(errorCodeOf([&] { c.operation(screen); }), 5);
        EXPECT_EQ(screen.mode().number, 9);
        EXPECT_EQ(screen.background(), 1);
        ASSERT_TRUE(screen.viewport());
        EXPECT_EQ(screen.viewport()->y2, 174);
        ASSERT_TRUE(screen.window());
        EXPECT_EQ(screen.window()->y2, 349);
    }
}

TEST(VirtualScreen, GraphicsOperationsNeedAGraphicsMode) {
    VirtualScreen screen;
    EXPECT_EQ(errorCodeOf([&] { screen.plotPoint(0, 0, 1); }), 5);
    EXPECT_EQ(errorCodeOf([&] { screen.setViewport(0, 0, 10, 10); }), 5);
    EXPECT_EQ(errorCodeOf([&] { screen.setWindow(0, 0, 10, 10); }), 5);
    // Resetting the drawing area is allowed without graphics: 0 means that no error was raised.
    EXPECT_EQ(errorCodeOf([&] { screen.resetDrawingArea(); }), 0);
}

TEST(VirtualScreen, MapsPointsThroughWindowAndViewport) {
    struct Case {
        const char* what;
        std::optional<PixelRect> viewport;  // as given to setViewport
        std::optional<LogicalRect> window;  // as given to setWindow
        int x, y;
        Pixel expected;
    };
    const PixelRect upperHalf{0, 0, 639, 174};
    const PixelRect lowerHalf{0, 176, 639, 349};
    const LogicalRect page{0, 0, 639, 349};
    // The window's range is scaled onto the viewport's. With the upper half, y 175 gives 175 * 174
    // / 349 = 87.2, so 87. The lower half has 173 steps: 86.7 rounds to 87, and adding the origin
    // 176 gives 263. Exact halves go to the even neighbour: 1 * 3 / 6 = 0.5 becomes 0, and 3 * 3 /
    // 6 = 1.5 becomes 2. Without a window, points count from the viewport's corner.
    const Case cases[] = {
        {"plain screen", {}, {}, 639, 349, Pixel({639, 349})},
        {"plain screen right of it", {}, {}, 640, 0, {}},
        {"plain screen below it", {}, {}, 0, 350, {}},
        {"plain screen left of it", {}, {}, -1, 0, {}},
        {"viewport offset", PixelRect{10, 20, 109, 119}, {}, 0, 0, Pixel({10, 20})},
        {"viewport far corner", PixelRect{10, 20, 109, 119}, {}, 99, 99, Pixel({109, 119})},
        {"viewport clips x", PixelRect{10, 20, 109, 119}, {}, 100, 0, {}},
        {"viewport clips y", PixelRect{10, 20, 109, 119}, {}, 0, 100, {}},
        {"viewport corners in any order", PixelRect{109, 119, 10, 20}, {}, 0, 0, Pixel({10, 20})},
        {"compare upper y 175", upperHalf, page, 0, 175, Pixel({0, 87})},
        {"compare upper y 50", upperHalf, page, 0, 50, Pixel({0, 25})},
        {"compare upper y 305", upperHalf, page, 639, 305, Pixel({639, 152})},
        {"compare lower y 175", lowerHalf, page, 0, 175, Pixel({0, 263})},
        {"compare lower y 50", lowerHalf, page, 0, 50, Pixel({0, 201})},
        {"compare lower y 305", lowerHalf, page, 0, 305, Pixel({0, 327})},
        {"compare lower y 349", lowerHalf, page, 0, 349, Pixel({0, 349})},
        {"window on the whole screen", {}, LogicalRect{0, 0, 6.39F, 3.49F}, 3, 2, Pixel({300, 200})},
        {"window corners in any order", {}, LogicalRect{639, 349, 0, 0}, 100, 200, Pixel({100, 200})},
        {"window offset", {}, LogicalRect{-10, 100, 629, 449}, 0, 100, Pixel({10, 0})},
        {"window clips beyond its edge", {}, page, 640, 0, {}},
        {"window clips before its edge", {}, page, 0, -1, {}},
        {"half rounds down to even", PixelRect{0, 0, 3, 3}, LogicalRect{0, 0, 6, 6}, 1, 5, Pixel({0, 2})},
        {"half rounds up to even", PixelRect{0, 0, 3, 3}, LogicalRect{0, 0, 6, 6}, 3, 3, Pixel({2, 2})},
        {"whole values map exactly", PixelRect{0, 0, 3, 3}, LogicalRect{0, 0, 6, 6}, 2, 4, Pixel({1, 2})},
        {"far point through a window", {}, page, INT_MAX, INT_MIN, {}},
        {"far point without a window", PixelRect{10, 20, 109, 119}, {}, INT_MAX, INT_MAX, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualScreen screen;
        mode9Screen(screen);
        // An absent viewport or window is left unset, so the case runs with the defaults of a new
        // mode 9 screen.
        if (c.viewport) screen.setViewport(c.viewport->x1, c.viewport->y1, c.viewport->x2, c.viewport->y2);
        if (c.window) screen.setWindow(c.window->x1, c.window->y1, c.window->x2, c.window->y2);
        EXPECT_EQ(screen.mapPoint(c.x, c.y), c.expected);
    }
}

TEST(VirtualScreen, AWindowFollowsTheViewportSetAfterIt) {
    VirtualScreen screen;
    // The window is kept in its own coordinates and mapped through the viewport in force at the
    // time: the same y of 175 lands on 263, then on 87, and on 175 again once both are gone.
    mode9Screen(screen).setWindow(0, 0, 639, 349);
    screen.setViewport(0, 176, 639, 349);
    EXPECT_EQ(screen.mapPoint(0, 175), Pixel({0, 263}));
    screen.setViewport(0, 0, 639, 174);
    EXPECT_EQ(screen.mapPoint(0, 175), Pixel({0, 87}));
    screen.resetDrawingArea();
    EXPECT_FALSE(screen.window());
    EXPECT_EQ(screen.mapPoint(0, 175), Pixel({0, 175}));
}

TEST(VirtualScreen, PlotsInTheForegroundOrTheGivenColourAndDropsClippedPoints) {
    VirtualScreen screen;
    mode9Screen(screen).setViewport(100, 100, 199, 199);
    // Without a colour the foreground, 15, is used. The point counts from the viewport's corner,
    // so (1, 2) lands on pixel (101, 102).
    screen.plotPoint(1, 2);
    screen.plotPoint(3, 4, 5);
    EXPECT_EQ(screen.pixel(101, 102), 15);
    EXPECT_EQ(screen.pixel(103, 104), 5);

    (void)screen.takeChanges();
    // The viewport holds 100 by 100 pixels, so y = 100 is the first line below it and x = -1 the
    // first column to its left. Both pixels exist on the screen, at (105, 200) and (99, 105), but
    // must stay untouched, and no error is raised.
    EXPECT_EQ(errorCodeOf([&] { screen.plotPoint(5, 100, 5); }), 0);
    EXPECT_EQ(errorCodeOf([&] { screen.plotPoint(-1, 5, 5); }), 0);
    EXPECT_EQ(screen.pixel(105, 200), 0);
    EXPECT_EQ(screen.pixel(99, 105), 0);
    EXPECT_FALSE(screen.takeChanges()) << "clipped points change nothing";
}

TEST(VirtualScreen, ClearsOnlyTheViewportWhenOneIsSet) {
    VirtualScreen screen;
    mode9Screen(screen).printLine("TOP");
    screen.plotPoint(10, 100, 5);  // inside the viewport below
    screen.plotPoint(10, 300, 5);  // outside it
    screen.setViewport(0, 50, 639, 200);
    screen.clearScreen();
    EXPECT_EQ(screen.pixel(10, 100), 0);
    EXPECT_EQ(screen.pixel(10, 300), 5);
    EXPECT_TRUE(cellShowsGlyph(screen, 1, 1, 'T', 15));
    EXPECT_EQ(screen.rowText(1), padded("TOP"));
    EXPECT_EQ(screen.cursor().row, 2);

    screen.resetDrawingArea();
    // Moves the cursor away from the top left, so that its return there is visible after the full
    // clear.
    screen.setCursor({5, 7});
    screen.clearScreen();
    EXPECT_EQ(screen.pixel(10, 300), 0);
    EXPECT_EQ(inkedPixelsInCell(screen, 1, 1), 0);
    EXPECT_EQ(screen.rowText(1), padded(""));
    EXPECT_EQ(screen.cursor().row, 1);
    EXPECT_EQ(screen.cursor().column, 1);
}

TEST(VirtualScreen, TextGridForgetsTheCellsAViewportClearErased) {
    VirtualScreen screen;
    mode9Screen(screen);
    for (int row = 1; row <= 14; ++row) screen.printLine("ROW");
    screen.setViewport(0, 0, 639, 174);  // rows 1..12 whole, row 13 in part (pixel rows 168..181)
    screen.clearScreen();
    EXPECT_EQ(screen.rowText(12), padded(""));
    EXPECT_EQ(screen.rowText(13), padded("ROW")) << "part of the row is still on the screen";
    // Column 1 covers x 0 to 7, just left of this viewport, so the R of "ROW" stays while the O
    // and the W go.
    screen.setViewport(8, 0, 639, 349);  // every cell from column 2 on, none of column 1
    screen.clearScreen();
    EXPECT_EQ(screen.rowText(14), padded("R"));
}

TEST(VirtualScreen, TextIsNeverClippedByTheViewport) {
    VirtualScreen screen;
    mode9Screen(screen).setViewport(0, 0, 100, 10);
    screen.setCursor({20, 1});
    screen.printText("K");
    EXPECT_TRUE(cellShowsGlyph(screen, 20, 1, 'K', 15));
}

TEST(VirtualScreen, WritesNumbersInTheConsoleForm) {
    struct Case {
        long value;
        const char* text;
    };
    // A blank stands in place of the sign when the number is not negative, and another blank
    // follows the number. LONG_MIN has no positive counterpart in a long, so it cannot be printed
    // by negating it first; the expected text is for a 64-bit long.
    const Case cases[] = {
        {53, " 53 "}, {-7, "-7 "}, {0, " 0 "}, {-32768, "-32768 "}, {LONG_MIN, "-9223372036854775808 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(consoleNumberText(c.value), c.text);
    }
}

TEST(VirtualScreen, PrintsAnIntegerOnTheNextRowWhenItDoesNotFit) {
    struct Case {
        int columnsUsed;  // before the number
        int numberRow;
        int numberColumn;
    };
    // " 53 " takes four columns. After 76 characters it fits exactly into columns 77 to 80; after
    // 77 only three are left, and the whole number moves to the next row instead of being split.
    const Case cases[] = {{0, 1, 1}, {76, 1, 77}, {77, 2, 1}, {80, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columnsUsed);
        VirtualScreen screen;
        mode9Screen(screen).printText(std::string(static_cast<std::size_t>(c.columnsUsed), '.'));
        screen.printInteger(53);
        EXPECT_EQ(screen.rowText(c.numberRow).substr(static_cast<std::size_t>(c.numberColumn - 1), 4),
                  " 53 ");
        // printInteger ends with a line break, so the cursor is at the start of the row after the
        // number.
        EXPECT_EQ(screen.cursor().row, c.numberRow + 1);
        EXPECT_EQ(screen.cursor().column, 1);
    }
}

TEST(VirtualScreen, FullRowWrapsOnlyWhenTheNextCharacterComes) {
    VirtualScreen screen;
    // A row filled to the end followed by a line break moves down one row, not two, because the
    // wrap is still pending when the break comes.
    mode9Screen(screen).printLine(std::string(80, 'A'));
    EXPECT_EQ(screen.cursor().row, 2);
    screen.printText(std::string(80, 'B'));
    EXPECT_EQ(screen.cursor().row, 2);
    // Column 81 marks the pending wrap: the row is full, but the cursor has not left it. The next
    // character carries out the wrap and lands in column 1 of row 3.
    EXPECT_EQ(screen.cursor().column, 81);
    screen.printText("C");
    EXPECT_EQ(screen.rowText(2), std::string(80, 'B'));
    EXPECT_EQ(screen.rowText(3), padded("C"));
    EXPECT_EQ(screen.cursor().column, 2);
}

TEST(VirtualScreen, ScrollsTextAndGraphicsAtTheLastRow) {
    VirtualScreen screen;
    mode9Screen(screen);
    for (int row = 1; row <= 25; ++row) {
        screen.printText("ROW " + std::to_string(row));
        // No break follows row 25, so the screen is full but has not scrolled yet.
        if (row < 25) screen.newLine();
    }
    screen.plotPoint(600, 14 + 3, 5);  // in the second text row
    EXPECT_EQ(screen.cursor().row, 25);

    screen.newLine();
    EXPECT_EQ(screen.rowText(1), padded("ROW 2"));
    EXPECT_EQ(screen.rowText(24), padded("ROW 25"));
    EXPECT_EQ(screen.rowText(25), padded(""));
    EXPECT_EQ(screen.pixel(600, 3), 5);
    EXPECT_TRUE(cellShowsGlyph(screen, 1, 1, 'R', 15));
    EXPECT_EQ(inkedPixelsInCell(screen, 25, 1), 0);
    EXPECT_EQ(screen.cursor().row, 25);
    EXPECT_EQ(screen.cursor().column, 1);

    // A full last row and a line break scroll once, not twice.
    screen.printLine(std::string(80, 'Z'));
    EXPECT_EQ(screen.rowText(24), std::string(80, 'Z'));
    // A second scroll would have moved this row on to 22.
    EXPECT_EQ(screen.rowText(23), padded("ROW 25"));
}

// A text that scrolls a whole screen away is drawn from its end; the picture
// must be the one that printing it a few characters at a time gives.
TEST(VirtualScreen, LongTextShowsWhatPrintingItInPiecesShows) {
    struct Case {
        int mode;
        int row;
        int column;
        std::size_t length;
    };
    // A screenful is 2,000 characters in mode 9 and 2,400 in mode 12. The lengths lie at and next
    // to whole screenfuls, where one character more or less decides whether another row is needed,
    // and the starting places include the middle of a row and a pending wrap.
    const Case cases[] = {
        {9, 1, 1, 80 * 25 * 2 - 1},  // the last row it needs is the screen's: no shortcut
        {9, 1, 1, 80 * 25 * 2},       {9, 1, 1, 80 * 25 * 2 + 1},
        {9, 25, 81, 80 * 25},  // a full last row: the text starts on the row below
        {9, 13, 40, 100000},          {12, 30, 1, 80 * 30 + 1},
        {12, 2, 79, 2 * 80 * 30 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.row) + "," +
                     std::to_string(c.column) + ", " + std::to_string(c.length) + " characters");
        std::string text(c.length, ' ');
        // Steps through the alphabet by seven, repeating after 26 characters. As 80 is not a
        // multiple of 26, neighbouring rows differ, and text that is off by one row is noticed.
        for (std::size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('A' + i * 7 % 26);
        VirtualScreen whole;
        VirtualScreen pieces;
        for (VirtualScreen* screen : {&whole, &pieces}) {
            screen->setScreenMode(c.mode);
            screen->printText("BEFORE");
            // The word and the dot are there to be scrolled away; both screens must agree on what
            // becomes of them.
            screen->plotPoint(10, 10, 5);
            screen->setCursor({c.row, c.column});
        }
        whole.printText(text);
        // A piece of 100 characters covers only a few rows, so no single call scrolls a whole
        // screen away.
        for (std::size_t at = 0; at < text.size(); at += 100) pieces.printText(text.substr(at, 100));

        EXPECT_EQ(whole.cursor().row, pieces.cursor().row);
        EXPECT_EQ(whole.cursor().column, pieces.cursor().column);
        for (int row = 1; row <= whole.mode().rows; ++row) EXPECT_EQ(whole.rowText(row), pieces.rowText(row));
        int differing = 0;
        for (int y = 0; y < whole.mode().height; ++y) {
            // Differences are counted and checked once, so a wrong picture gives one failure
            // instead of one for each pixel.
            for (int x = 0; x < whole.mode().width; ++x) differing += whole.pixel(x, y) != pieces.pixel(x, y);
        }
        EXPECT_EQ(differing, 0);
    }
}

// Scrolling moves the origin of a ring of rows and clears rows by epoch: after
// thousands of lines, clears and dots that have scrolled away (every row's
// epoch comes round more than once), every cell shows exactly its grid
// character, and the presenter's and the dumps' snapshots read the same pixels.
TEST(VirtualScreen, ManyScreensOfScrolledTextShowExactlyWhatTheGridSays) {
    for (const int mode : {0, 9, 12}) {
        SCOPED_TRACE(mode);
        VirtualScreen screen;
        if (mode != 0) screen.setScreenMode(mode);
        const int rows = screen.mode().rows;
        // More than 256 lines for each row of the screen, so that each row is reused and cleared
        // past the point where its epoch repeats.
        const int lines = 300 * rows;
        for (int line = 0; line < lines; ++line) {
            // Every five screens a dot goes into each of the 640 columns, spread over the height,
            // in colours 1 to 14. The text mode is left out because plotting raises an error
            // there.
            if (mode != 0 && line % (5 * rows) == 0) {
                for (int x = 0; x < 640; ++x)
                    screen.plotPoint(x, (x * 7 + line) % screen.mode().height, 1 + x % 14);
            }
            if (line % (37 * rows) == 0) screen.clearScreen();
            // Up to 99 characters: some lines wrap onto a second row.
            std::string text(static_cast<std::size_t>(line * 7 % 100), ' ');
            // The characters run from '!' to 'z', so none is a blank and each cell that was
            // written has ink to compare.
            for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('!' + (line + i) % 90);
            screen.printLine(text);
        }
        // Exactly 256 clears of every row bring each row's epoch back to where it
        // was when these dots were drawn: they must be gone all the same.
        if (mode != 0) {
            // Dots in colour 15, one in each column, are the newest content before the blank lines
            // below.
            for (int x = 0; x < 640; ++x) screen.plotPoint(x, x % screen.mode().height, 15);
        }
        // An empty text gives only the line break. The cursor is on the last row by now, so each
        // one scrolls and clears a single row.
        for (int line = 0; line < 256 * rows; ++line) screen.printLine({});
        // Lines of 0, 9, 18 and more characters leave blank and filled cells side by side for the
        // comparison; the longest ones wrap.
        for (int line = 0; line < rows / 2; ++line)
            screen.printLine(std::string(static_cast<std::size_t>(line * 9), 'W'));

        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= 80; ++column) {
                // Blank cells are compared too, so a dot that came back from an earlier epoch
                // fails here.
                ASSERT_TRUE(
                    cellShowsGlyph(screen, row, column, screen.cell(row, column), screen.foreground()))
                    << "row " << row << " column " << column;
            }
        }
        VirtualScreen::Frame frame;
        screen.snapshotRgb(frame);
        // The readers for files: indices two a byte, and RGB, in rows with a byte to spare.
        const std::size_t packedStride = 321;
        // 640 pixels need 320 bytes packed and 1,920 as RGB. The extra byte in each stride makes a
        // reader that assumes unpadded rows slip by one more byte on each row.
        const std::size_t rgbStride = 640 * 3 + 1;
        std::vector<std::uint8_t> packed(packedStride * static_cast<std::size_t>(frame.height));
        std::vector<std::uint8_t> rgb(rgbStride * static_cast<std::size_t>(frame.height));
        screen.readPackedIndices(0, frame.height, packed.data(), packedStride);
        screen.readRgbBytes(0, frame.height, rgb.data(), rgbStride);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const auto at = static_cast<std::size_t>(y * frame.width + x);
                // pixelRgb is the common reference for the colour readers, and pixel for the
                // packed one, so the readers are also held to each other.
                ASSERT_EQ(frame.rgb[at], screen.pixelRgb(x, y)) << x << "," << y;
                const std::uint8_t pair =
                    packed[static_cast<std::size_t>(y) * packedStride + static_cast<std::size_t>(x / 2)];
                // The left pixel of a pair is in the high half: x = 5 is in byte 2, low half.
                ASSERT_EQ(x % 2 == 0 ? pair >> 4 : pair & 0x0F, screen.pixel(x, y)) << x << "," << y;
                const std::uint8_t* bytes =
                    &rgb[static_cast<std::size_t>(y) * rgbStride + static_cast<std::size_t>(x) * 3];
                // The bytes come in the order red, green, blue.
                ASSERT_EQ(std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[2],
                          screen.pixelRgb(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST(VirtualScreen, WritesAtAPositionWithoutMovingTheCursor) {
    VirtualScreen screen;
    mode9Screen(screen).setCursor({10, 5});
    // A, B and C fill columns 78 to 80 and the rest wraps to row 11. Nothing scrolls, so the
    // returned start is the position that was asked for.
    const TextPosition start = screen.writeAt({10, 78}, "ABCDE");
    EXPECT_EQ(screen.rowText(10).substr(77), "ABC");
    EXPECT_EQ(screen.rowText(11), padded("DE"));
    EXPECT_EQ(start.row, 10);
    EXPECT_EQ(screen.cursor().row, 10);
    EXPECT_EQ(screen.cursor().column, 5);
}

TEST(VirtualScreen, WritingPastTheLastRowScrollsAndMovesTheCursorWithItsText) {
    VirtualScreen screen;
    mode9Screen(screen).setCursor({25, 79});
    // Y and Z need a row below the last one, so the screen scrolls by one. The returned start and
    // the cursor both go up with the text, from row 25 to row 24, and still point at the W.
    const TextPosition start = screen.writeAt({25, 79}, "WXYZ");
    EXPECT_EQ(start.row, 24);
    EXPECT_EQ(start.column, 79);
    EXPECT_EQ(screen.rowText(24).substr(78), "WX");
    EXPECT_EQ(screen.rowText(25), padded("YZ"));
    EXPECT_EQ(screen.cursor().row, 24);
    EXPECT_EQ(screen.cursor().column, 79);

    // Filling the last row exactly does not scroll.
    EXPECT_EQ(screen.writeAt({25, 1}, std::string(80, 'Q')).row, 25);
    // The 80 characters end in a pending wrap, so row 24 has not moved.
    EXPECT_EQ(screen.rowText(24).substr(78), "WX");
}

TEST(VirtualScreen, PaletteEntryZeroShowsTheBackground) {
    VirtualScreen screen;
    mode9Screen(screen).printText("K");
    screen.plotPoint(300, 300, 1);
    screen.setBackground(4);
    // The stored index stays 0 and only the colour shown for it changes; the dot of colour 1 keeps
    // its own blue.
    EXPECT_EQ(screen.pixel(300, 200), 0);
    EXPECT_EQ(screen.pixelRgb(300, 200), 0xAA0000u);
    EXPECT_EQ(screen.pixelRgb(300, 300), 0x0000AAu);
    EXPECT_EQ(screen.foreground(), 15);

    screen.setCursorVisible(true);
    VirtualScreen::Frame frame;
    screen.snapshotRgb(frame);
    // Checked with ASSERT because the lines below index into the frame.
    ASSERT_EQ(frame.rgb.size(), 640u * 350u);
    EXPECT_EQ(frame.rgb[200 * 640 + 300], 0xAA0000u);
    EXPECT_EQ(frame.rgb[300 * 640 + 300], 0x0000AAu);
    EXPECT_TRUE(frame.cursorVisible);
    // One character was printed, so the cursor is in column 2, whose cell starts at x = 8.
    EXPECT_EQ(frame.cursorX, 8);
    EXPECT_EQ(frame.cursorY, 0);
    EXPECT_EQ(frame.cellHeight, 14);
}

// Counts how often the screen reports a change; it does not look at the screen itself.
class CountingListener final : public ScreenChangeListener {
public:
    void onScreenChange() override { ++told; }
    int told = 0;
};

// Every change is there for the presenter to take, once. The listener, which
// wakes a sleeping presenter, hears of the first change after each take, but
// never of a plotted point, which stays a plain store.
TEST(VirtualScreen, EveryChangeOfThePictureIsReportedOnce) {
    VirtualScreen screen;
    CountingListener listener;
    screen.setChangeListener(&listener);
    struct Case {
        std::function<void()> change;
        bool tells;
    };
    // The cases run in this order on one screen: mode 9 has to come first, since plotting needs
    // it, and the return to the text mode last.
    const Case cases[] = {
        {[&] { screen.setScreenMode(9); }, true},
        {[&] { screen.printText("A"); }, true},
        {[&] { screen.newLine(); }, true},
        {[&] { screen.plotPoint(1, 1); }, false},
        {[&] { screen.setBackground(2); }, true},
        {[&] { screen.clearScreen(); }, true},
        {[&] {
             (void)screen.writeAt({3, 3}, "B");
         },
         true},
        {[&] {
             screen.setCursor({4, 4});
         },
         true},
        {[&] { screen.setCursorVisible(true); }, true},
        {[&] { screen.restoreTextMode(); }, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        (void)screen.takeChanges();
        // The changes were taken just before, so the next one is the first since a take and is due
        // to be told.
        const int before = listener.told;
        cases[i].change();
        EXPECT_EQ(listener.told, before + (cases[i].tells ? 1 : 0));
        // The plotted point is found here as well, although the listener did not hear of it. The
        // second take finds nothing, which shows that the first one emptied the record.
        EXPECT_TRUE(screen.takeChanges());
        EXPECT_FALSE(screen.takeChanges());
    }
    // Until the presenter takes them, further changes tell nothing more.
    const int before = listener.told;
    // The loop ended in the text mode with its changes taken, so this is a real change and the one
    // that is told; the two after it stay silent.
    screen.setScreenMode(9);
    screen.printLine("DATA BEING TAKEN");
    screen.clearScreen();
    EXPECT_EQ(listener.told, before + 1);
    // The listener was declared after the screen and is destroyed before it, so it is detached
    // while both still exist.
    screen.setChangeListener(nullptr);
}

}  // namespace
}  // namespace korvalen
