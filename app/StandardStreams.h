#pragma once

// Reopens on the null device whichever of standard input, output and error the launcher left closed. The
// system hands out the lowest free descriptor: a closed 0, 1 or 2 would become the next file opened, the
// X connection among them, and a warning written to standard error would then go down that connection
// and the program wait for ever for an answer. To be called first thing in main().
void reopenClosedStandardStreams();

// A write into a pipe whose reader is gone fails instead of ending the program: a launcher that reads the
// program's output and quits first, or a warning written to a closed log, must not end it. To be called
// first thing in main(), before anything can write.
void ignoreBrokenPipes();
