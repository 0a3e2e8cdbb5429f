"""The program ends when its window is asked to close as a window manager
asks (WM_DELETE_WINDOW through X): after an open, and while a big file opens,
with exit status 0 and its recent files saved. Needs a display.

Usage: close_program.py QUORLVIEW FIXTURE WORK_DIR
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import time

quorlview, fixture, work = sys.argv[1:4]

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def windows_named(name):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    found = []
    for i in range(count.value):
        title = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(title)) and title.value == name:
            found.append(children[i])
    return found


def ask_to_close():
    # GTK names a hidden leader window after the program too: each window of
    # that name is asked, and only the program's own answers.
    for window in windows_named(b"quorlview"):
        send_close_request(window)


def send_close_request(window):
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def start(path, config):
    """Starts the program on path; returns once the window has begun to open
    it (the file joins the recent files first)."""
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(work, "data"))
    program = subprocess.Popen([quorlview, path], env=env)
    settings = os.path.join(config, "quorlview", "quorlview.conf")
    for _ in range(500):
        if os.path.exists(settings) and path in open(settings, encoding="utf-8").read():
            return program
        if program.poll() is not None:
            fail("the program ended before it opened " + path)
        time.sleep(0.02)
    program.kill()
    fail("the program never opened " + path)


def ends(program, within):
    try:
        return program.wait(timeout=within)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("the program did not end within %d s of the close request" % within)


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

# After an open.
program = start(fixture, os.path.join(work, "after-open"))
time.sleep(0.5)
ask_to_close()
status = ends(program, 10)
if status != 0:
    fail("ended with status %d after an open" % status)

# While a big file opens, before its progress shows and once it shows.
big = os.path.join(work, "big.qrl")
with open(big, "w", encoding="ascii") as out:
    out.writelines("integer@v%d = %d;\n" % (i, i) for i in range(1000000))
for wait in (0.1, 1.0):
    program = start(big, os.path.join(work, "during-open-%.1f" % wait))
    time.sleep(wait)
    ask_to_close()
    status = ends(program, 10)
    if status != 0:
        fail("ended with status %d when closed %.1f s into an open" % (status, wait))
    if windows_named(b"quorlview"):
        fail("a window is left")
print("the program ended on a close request after an open and during one")
