// A close request as a window manager sends it, to the test's own window or
// to another program's.
#pragma once

#include <wx/toplevel.h>

#include <string>

// Sends the window manager's close request (WM_DELETE_WINDOW) to the window
// through X, as a click on its close box does. (A file of its own: X's names
// clash with the tests'.)
void sendcloserequest(wxTopLevelWindow* window);

// Sends the close request to a top-level window of any program on the
// display whose title holds the text (UTF-8); false when there is none.
bool closewindowtitled(const std::string& text);
