// Holds a text in the X server's clipboard, as a program that copied it
// would, so that the end-to-end test can paste it into the game. It serves
// every request for the text until it is killed, or until another program
// takes the clipboard.
//
// Usage: clipboard_owner TEXT
// Prints "ready" once it owns the clipboard. The display is the one named by
// DISPLAY.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_owner TEXT\n");
        return 2;
    }
    const char* text = argv[1];
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "clipboard_owner: cannot open the display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    const Atom targets = XInternAtom(x, "TARGETS", False);
    XSetSelectionOwner(x, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(x, clipboard) != window) {
        std::fprintf(stderr, "clipboard_owner: cannot own the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == SelectionClear)
            return 0;
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent answer{};
        answer.type = SelectionNotify;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;
        answer.property = request.property == None ? request.target : request.property;
        if (request.target == utf8 || request.target == XA_STRING) {
            XChangeProperty(x, request.requestor, answer.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        } else if (request.target == targets) {
            const Atom offered[] = {utf8, XA_STRING, targets};
            XChangeProperty(x, request.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
        } else {
            answer.property = None;
        }
        XSendEvent(x, request.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
        XFlush(x);
    }
}
