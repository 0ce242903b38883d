#pragma once
// A table for spreadsheets and scripts: a header line, then one row per
// sample in export order with its slot, its value and the level of each of
// the eight lines. The value is the slot's as stored, even outside 0..255;
// the line columns show the levels the wires of the other formats show.

#include <string>

namespace korvalen {

class OrderedCapture;

[[nodiscard]] std::string csvFile(const OrderedCapture& capture);

}  // namespace korvalen
