#!/usr/bin/env python3
"""Drops files on the X window under a point, as a file manager does (the XDND protocol):
    xdnd_drop.py X Y PATH...
Wine turns such a drop into the window's file-drop message. Exits 0 when the target took
the drop, 1 otherwise; every wait is bounded."""
import ctypes
import ctypes.util
import sys
import time
import urllib.parse

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
Window = ctypes.c_ulong
Atom = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int,
                                      ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, Atom, ctypes.POINTER(Atom),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, ctypes.c_ulong]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom),
                ("time", ctypes.c_ulong)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage),
                ("request", SelectionRequest), ("notify", SelectionNotify),
                ("pad", ctypes.c_long * 24)]


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in sys.argv[3:]).encode()
    display = x11.XOpenDisplay(None)
    if not display:
        return 1
    root = x11.XDefaultRootWindow(display)
    atom = lambda name: x11.XInternAtom(display, name.encode(), 0)
    aware, enter, position, status = atom("XdndAware"), atom("XdndEnter"), atom("XdndPosition"), atom("XdndStatus")
    drop, finished, selection = atom("XdndDrop"), atom("XdndFinished"), atom("XdndSelection")
    uri_list, copy = atom("text/uri-list"), atom("XdndActionCopy")
    source = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    x11.XSetSelectionOwner(display, selection, source, 0)

    # The deepest window under the point that says it takes drops.
    target, window = 0, root
    while window:
        kind, fmt = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x11.XGetWindowProperty(display, window, aware, 0, 1, 0, 0, ctypes.byref(kind),
                               ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                               ctypes.byref(data))
        if data:
            x11.XFree(data)
        if count.value:
            target = window
        cx, cy, child = ctypes.c_int(), ctypes.c_int(), Window()
        x11.XTranslateCoordinates(display, root, window, x, y, ctypes.byref(cx), ctypes.byref(cy),
                                  ctypes.byref(child))
        window = child.value
    if not target:
        return 1

    def send(message, *values):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = target
        event.client.message_type = message
        event.client.format = 32
        for i, v in enumerate(values):
            event.client.l[i] = v
        x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x11.XFlush(display)

    def wait_for(message, seconds):
        """Answers selection requests while waiting for a client message; its data or None."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            while x11.XPending(display):
                event = Event()
                x11.XNextEvent(display, ctypes.byref(event))
                if event.type == SELECTION_REQUEST:
                    request = event.request
                    x11.XChangeProperty(display, request.requestor, request.property, uri_list, 8, 0,
                                        uris, len(uris))
                    reply = Event()
                    reply.notify.type = SELECTION_NOTIFY
                    reply.notify.requestor = request.requestor
                    reply.notify.selection = request.selection
                    reply.notify.target = request.target
                    reply.notify.property = request.property
                    reply.notify.time = request.time
                    x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
                    x11.XFlush(display)
                elif event.type == CLIENT_MESSAGE and event.client.message_type == message:
                    return list(event.client.l)
            time.sleep(0.01)
        return None

    send(enter, source, 5 << 24, uri_list, 0, 0)
    send(position, source, 0, (x << 16) | y, 0, copy)
    answer = wait_for(status, 5)
    if answer is None or not answer[1] & 1:
        return 1
    send(drop, source, 0, 0)
    done = wait_for(finished, 30)
    return 0 if done is not None else 1


if __name__ == "__main__":
    sys.exit(main())
