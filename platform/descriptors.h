#pragma once

namespace platform {

// Opens /dev/null on each of standard input, output and error that the process was started
// without, before anything else is opened: otherwise the first file opened would take that
// number, and a question would read a command file as its answer, or progress lines would land
// inside a report.
void openClosedStandardDescriptors();

// Keeps standard output in a large buffer also on a terminal, where it would be written line by
// line: a run that warns thousands of times then costs a few writes, not one a line. Whatever
// writes standard error or waits for a key flushes standard output first (the console routines
// and the keyboard do), so a terminal shows the lines of both in the same order as before.
void bufferStandardOutput();

// Keeps standard error in a large buffer too where it is not a terminal (a file, a pipe): a run
// prints a line there for every file and pass. On a terminal it stays unbuffered, so progress
// shows as it happens. Whatever writes standard output or waits for a key flushes standard
// error first (the console routines and the keyboard do), so the order holds both ways.
void bufferStandardError();

// Whether the order of the lines of standard output and standard error can be seen: where
// either is a terminal, or both go to one file or pipe other than the null device. Elsewhere
// neither needs to be flushed for the other.
bool standardStreamsShowOrder();

}  // namespace platform
