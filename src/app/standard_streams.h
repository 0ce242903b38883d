#pragma once
// A program started with standard input, output or error closed (`>&-`, a
// daemon's habit) would hand those numbers to the next files it opens: the
// signal watcher's descriptors, a folder, the temporary of a save. A line
// meant for stderr would then land in a capture file, and a capture meant
// for stdout in an event counter.

namespace korvalen {

// Gives each of the three that is closed to /dev/null, opened read-only: a
// write there still fails as on a closed descriptor, and a read finds the end.
void holdStandardStreams();

}  // namespace korvalen
