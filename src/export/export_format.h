#pragma once
// The names, file extensions and properties of the export formats, in one table.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "export/export_options.h"

namespace korvalen {

// "vcd", "sr", "csv", "png": what --format takes.
[[nodiscard]] std::string_view formatName(ExportFormat format);
// ".vcd" and so on: appended to an input's name to name its output.
[[nodiscard]] std::string_view formatExtension(ExportFormat format);
// Text formats may go to standard output; a zip or a picture on a terminal helps nobody.
[[nodiscard]] bool formatIsText(ExportFormat format);

// Why --vector or --no-vector cannot be given with a format other than vcd;
// nullopt when neither was given or the format is vcd.
[[nodiscard]] std::optional<std::string> vcdVectorProblem(const std::optional<VcdVector>& vector, bool vcd);

// The --format and --order names for the command line.
[[nodiscard]] const std::map<std::string, ExportFormat>& exportFormatsByName();
[[nodiscard]] const std::map<std::string, SampleOrder>& sampleOrdersByName();

}  // namespace korvalen
