#include "closerequest.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

void sendcloserequest(Display* display, Window window)
{
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, request.xclient.window, False, NoEventMask, &request);
    XFlush(display);
}

// The first window below root whose title holds text, or 0.
Window windowtitled(Display* display, Window root, const std::string& text)
{
    Window parent = 0, unused = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &unused, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name).find(text) != std::string::npos)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = windowtitled(display, children[i], text);
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

void sendcloserequest(wxTopLevelWindow* window)
{
    GdkWindow* const gdkwindow = gtk_widget_get_window(window->m_widget);
    sendcloserequest(GDK_WINDOW_XDISPLAY(gdkwindow), GDK_WINDOW_XID(gdkwindow));
}

// Another program's windows come and go while the tree is read: an error
// for a window already gone is trapped, as GDK would otherwise end the
// test for it.
bool closewindowtitled(const std::string& text)
{
    GdkDisplay* const gdkdisplay = gdk_display_get_default();
    Display* const display = GDK_DISPLAY_XDISPLAY(gdkdisplay);
    gdk_x11_display_error_trap_push(gdkdisplay);
    const Window window = windowtitled(display, DefaultRootWindow(display), text);
    if (window)
        sendcloserequest(display, window);
    gdk_x11_display_error_trap_pop_ignored(gdkdisplay);
    return window != 0;
}
