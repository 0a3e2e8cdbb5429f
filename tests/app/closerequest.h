// A close request as a window manager sends it.
#pragma once

#include <wx/toplevel.h>

// Sends the window manager's close request (WM_DELETE_WINDOW) to the window
// through X, as a click on its close box does. (A file of its own: X's names
// clash with the tests'.)
void sendcloserequest(wxTopLevelWindow* window);
