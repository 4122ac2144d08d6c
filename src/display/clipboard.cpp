/*
 * Fetches text to paste from the owners of X selections, over a connection opened and closed
 * within each call. Up to four requests are made, two selections in two encodings each, until one
 * gives a non-empty answer. Each request polls to its own deadline, so silent owners can block the
 * caller for about 4 * 500 ms = 2 seconds.
 */
#include "display/clipboard.h"

#ifdef __EMSCRIPTEN__

std::string clipboard_text()
{
    return "";
}

#else

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

/// The selection's text, asked of its owner into a property of the window.
std::string selection_text(::Display* x, Window window, Atom selection, Atom target, Atom property)
{
    XConvertSelection(x, selection, target, property, window, CurrentTime);
    XFlush(x);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CLIPBOARD_WAIT_MILLISECONDS);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (!XCheckTypedWindowEvent(x, window, SelectionNotify, &event)) {
            // The check returns at once when no reply is queued; the pause keeps the loop from
            // spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // No owner, or one that cannot give the text.
        if (event.xselection.property == None)
            return "";
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        // A share code is short: a few pages of it are plenty.
        const long most_words = 64 * 1024;
        std::string text;
        // The length counts 32-bit units, so at most 65536 * 4 = 262144 bytes are read. Format 8
        // means bytes; an INCR notice, which announces a piecewise transfer, has format 32 and
        // yields empty text.
        if (XGetWindowProperty(x, window, property, 0, most_words, True, AnyPropertyType, &type, &format, &items, &left,
                               &data) == Success &&
            data && format == 8)
            text.assign(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        return text;
    }
    return "";
}

} // namespace

std::string clipboard_text()
{
    ::Display* x = XOpenDisplay(nullptr);
    if (!x)
        return "";
    // Never mapped, so nothing appears: it only receives the replies.
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(x, "QUANDREL_PASTE", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    std::string text;
    for (const Atom selection : {XInternAtom(x, "CLIPBOARD", False), XA_PRIMARY}) {
        text = selection_text(x, window, selection, utf8, property);
        if (text.empty())
            text = selection_text(x, window, selection, XA_STRING, property);
        if (!text.empty())
            break;
    }
    XDestroyWindow(x, window);
    XCloseDisplay(x);
    return text;
}

#endif
