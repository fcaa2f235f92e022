#pragma once

// What the command line asks before any window: a usage (--help) or the version (--version) on standard
// output and an exit status of 0, or, for anything else that is not one of Qt's own options, one line on
// standard error naming it and an exit status of 2. Qt's own options (-platform, -display, -style ...) are
// left for the application object, which takes them. It runs before that object exists, so that an answer
// needs no display. Returns the status to end with, or -1 when the program is to start.
int answerCommandLine(int argc, const char* const argv[]);

// What the application object left of the command line once it took its own options: anything left is an
// option the list above lets through and Qt does not know in that form (--platform=offscreen), refused as
// above. Returns the status to end with, or -1 when nothing is left.
int refuseArgumentsLeft(int argc, const char* const argv[]);
