/*
 * Keeps each export format's name, extension and text property in one table, which serves both the
 * lookups by format and the map of command line names. A format's enum value is its row number.
 */
#include "export/export_format.h"

#include <array>

namespace korvalen {

namespace {

struct FormatRow {
    ExportFormat format = ExportFormat::kVcd;
    std::string_view name;
    std::string_view extension;
    bool text = false;
};

// Rows stand in the order of the enum values: kCsv is 2 and reads the third row. A new format
// needs its row at its own number.
constexpr std::array<FormatRow, 4> kFormats{{
    {ExportFormat::kVcd, "vcd", ".vcd", true},
    {ExportFormat::kSigrokSession, "sr", ".sr", false},
    {ExportFormat::kCsv, "csv", ".csv", true},
    {ExportFormat::kPng, "png", ".png", false},
}};

[[nodiscard]] const FormatRow& rowOf(ExportFormat format) {
    // at() throws for a value without a row instead of reading past the table.
    return kFormats.at(static_cast<std::size_t>(format));
}

}  // namespace

std::optional<std::string> vcdVectorProblem(const std::optional<VcdVector>& vector, bool vcd) {
    // --no-vector is refused as well, since either choice counts as given.
    if (!vector || vcd) return std::nullopt;
    return std::string(*vector == VcdVector::kIncluded ? "--vector" : "--no-vector") +
           " is for --format vcd only";
}

std::string_view formatName(ExportFormat format) {
    return rowOf(format).name;
}

std::string_view formatExtension(ExportFormat format) {
    return rowOf(format).extension;
}

bool formatIsText(ExportFormat format) {
    return rowOf(format).text;
}

const std::map<std::string, ExportFormat>& exportFormatsByName() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::map<std::string, ExportFormat> kByName = [] {
        std::map<std::string, ExportFormat> byName;
        for (const FormatRow& row : kFormats) byName.emplace(row.name, row.format);
        return byName;
    }();
    return kByName;
}

const std::map<std::string, SampleOrder>& sampleOrdersByName() {
    static const std::map<std::string, SampleOrder> kByName{{"slots", SampleOrder::kSlots},
                                                            {"time", SampleOrder::kTime}};
    return kByName;
}

}  // namespace korvalen
