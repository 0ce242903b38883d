#pragma once
// libsigrok tells the detail of a failure only in its log: a call returns
// SR_ERR_ARG, and the log says "Invalid option 'conn'." The glue keeps the
// last warning or error for its one-line reports, and while streaming prints
// errors (a USB transfer that failed, say) on stderr, since the screen only
// shows the error code.

#include <string>

namespace korvalen::sigrok {

// Once, before sr_init; libsigrok's own "sr: ..." lines on stderr end.
void installLog();
void clearLastLogLine();
void echoLogErrors(bool on);

// The last warning or error logged since clearLastLogLine(); empty if none.
[[nodiscard]] std::string lastLogLine();

// "<what>: <the last warning or error logged since clearLastLogLine(), or
// sr_strerror(rc) when there was none>".
[[nodiscard]] std::string failureText(const std::string& what, int rc);

}  // namespace korvalen::sigrok
