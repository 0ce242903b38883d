#pragma once
// The whole capture in one picture, as the trace view shows it at rate 1:
// twenty screens of 640x350 stacked from top to bottom, each the label on
// top and one page of 640 columns below (baseline, dots, the view's colours
// over the menu's blue). Page 1 begins at the export order's first slot and
// each page goes on where the one above it ended, so the twenty pages show
// every captured slot once; slot 12800 is never shown.

#include <string>

#include "display/trace_arithmetic.h"
#include "shell/buffer_record.h"

namespace korvalen {

class OrderedCapture;

inline constexpr int kPngPages = kCaptureLength / kPageColumns;

[[nodiscard]] std::string pngFile(const OrderedCapture& capture);

}  // namespace korvalen
