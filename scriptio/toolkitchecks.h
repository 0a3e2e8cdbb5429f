// What a failed check inside the toolkit does in the programs users run.
//
// Debian's wxWidgets keeps its debug checks on: by default a failed one shows
// a dialog offering to stop the program (or, without a display, asks on the
// terminal). A user can do nothing with either. The programs call this first:
// each failed check is then written once to standard error, with the
// program's name, and the program goes on. The tests keep their own handler,
// which fails the test.
#pragma once

void logtoolkitchecks(const char* program);
