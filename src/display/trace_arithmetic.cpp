#include "display/trace_arithmetic.h"

#include "platform/numeric.h"

namespace korvalen {

namespace {

// Counted back from the slot after the page: 650 shows the page that begins
// ten columns before the one just shown, 630 the one ten columns after it.
constexpr int kStepBackColumns = 650;
constexpr int kStepForwardColumns = 630;
constexpr int kPageBackColumns = 1280;
constexpr int kSwitchBackColumns = kPageColumns - 1;

// How many columns a moving key goes back from the slot after the page; 0 for
// any key that just shows the next page.
[[nodiscard]] int columnsBackFor(Key key) {
    if (key.is(">") || key.is(".")) return kStepBackColumns;
    if (key.is(",") || key.is("<")) return kStepForwardColumns;
    if (key.is("B") || key.is("b")) return kPageBackColumns;
    return 0;
}

[[nodiscard]] std::int16_t columnsBack(std::int16_t index, int columns, float rate) {
    return roundToInt16(static_cast<double>(index) - static_cast<double>(columns) * rate);
}

}  // namespace

std::int16_t firstPageIndex(float stopIndex) {
    return roundToInt16(stopIndex - static_cast<float>(kFirstPageLead));
}

std::int16_t nextTraceSlot(std::int16_t index, float rate, int wrapAfter) {
    const std::int16_t next = roundToInt16(static_cast<double>(index) + rate);
    return next > wrapAfter ? std::int16_t{0} : next;
}

std::int16_t indexAfterKey(std::int16_t index, Key key, float rate) {
    const int columns = columnsBackFor(key);
    if (columns == 0) return index;
    const std::int16_t moved = columnsBack(index, columns, rate);
    return moved < 0 ? add16(moved, kMoveWrapSlots) : moved;
}

std::int16_t indexAfterSwitch(std::int16_t index, float rate) {
    return columnsBack(index, kSwitchBackColumns, rate);
}

bool isLeaveKey(Key key) {
    return key.is("M") || key.is("m");
}

}  // namespace korvalen
