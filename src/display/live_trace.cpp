/*
 * Wipes the old sweep before plotting the mark, since clearing afterwards would erase it; the loop
 * runs through both end columns inclusively.
 */
#include "display/live_trace.h"

#include "display/trace_arithmetic.h"
#include "platform/console.h"

namespace korvalen {

namespace {

constexpr int kSweepMarkFirstColumn = 30;
constexpr int kSweepMarkLastColumn = 34;

}  // namespace

void startLiveSweep(Console& console) {
    console.clearScreen();
    for (int x = kSweepMarkFirstColumn; x <= kSweepMarkLastColumn; ++x) {
        console.plotPoint(x, kBaselineRow, kBaselineColour);
    }
}

}  // namespace korvalen
