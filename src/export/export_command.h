#pragma once
// `korvalen export`: capture files into VCD, sigrok session, CSV or PNG
// files, read with the same reader as the load command. A file that cannot be
// read or written is reported on standard error and the others go on.

#include "export/export_options.h"

namespace korvalen {

// The exit status: 0 when every file was exported, 1 when any failed, 2 (with
// nothing done) when the options cannot work.
[[nodiscard]] int runExport(const ExportOptions& options);

}  // namespace korvalen
