#include "closerequest.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

void sendcloserequest(wxTopLevelWindow* window)
{
    GdkWindow* const gdkwindow = gtk_widget_get_window(window->m_widget);
    Display* const display = GDK_WINDOW_XDISPLAY(gdkwindow);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = GDK_WINDOW_XID(gdkwindow);
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, request.xclient.window, False, NoEventMask, &request);
    XFlush(display);
}
