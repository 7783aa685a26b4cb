// The X display for FLTK, message boxes and the Shift key, straight from the X server and FLTK.
#include "desktop/desktop.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

bool open_fltk_display() {
    static int state = 0; // 0 not tried, 1 ready, -1 no display
    if (state == 0) {
        if (fl_display) {
            state = 1;
        } else if (Display* display = XOpenDisplay(nullptr)) {
            fl_open_display(display);
            state = 1;
        } else {
            state = -1;
        }
    }
    return state > 0;
}

namespace {

// Xlib's own handler ends the process with status 1 and a message.
int end_quietly(Display*) {
    _exit(0);
}

} // namespace

void exit_quietly_on_lost_display() {
    XSetIOErrorHandler(end_quietly);
}

void show_message_box(const char* text, const char* title, bool errorIcon) {
    if (!open_fltk_display()) {
        std::fprintf(stderr, "%s: %s\n", title, text);
        return;
    }
    fl_message_title(title);
    // FLTK labels the single button of its message boxes "Close".
    fl_close = "OK";
    if (errorIcon)
        fl_alert("%s", text);
    else
        fl_message("%s", text);
}

void fatal_exit(const char* text, const char* title) {
    show_message_box(text, title, true);
    // Stop the timer and audio threads and leave a full-screen mode before the process ends.
    if (SDL_WasInit(SDL_INIT_EVERYTHING)) SDL_Quit();
    std::exit(0);
}

bool shift_key_held() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    char keys[32];
    XQueryKeymap(display, keys);
    bool held = false;
    for (KeySym sym : {XK_Shift_L, XK_Shift_R}) {
        KeyCode code = XKeysymToKeycode(display, sym);
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) held = true;
    }
    XCloseDisplay(display);
    return held;
}
