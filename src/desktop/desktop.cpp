// The X display for FLTK, message boxes and the Shift key, straight from the X server and FLTK.
#include "desktop/desktop.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <unistd.h>

DesktopSize desktop_size;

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

namespace {

void raise_term(int) {
    raise(SIGTERM);
}

} // namespace

void take_hangup_and_quit_as_term() {
    struct sigaction forward {};
    forward.sa_handler = raise_term;
    sigaction(SIGHUP, &forward, nullptr);
    sigaction(SIGQUIT, &forward, nullptr);
}

namespace {

// The signals that end the program as a close request does; SIGHUP and SIGQUIT come as SIGTERM.
constexpr int stop_signals[] = {SIGTERM, SIGINT};
volatile std::sig_atomic_t box_stop_signalled = 0;

void on_box_stop_signal(int) {
    box_stop_signalled = 1;
}

// FLTK's message loop cannot be woken from a signal handler: the box looks a few times a second.
void close_box_on_stop_signal(void*) {
    if (!box_stop_signalled) {
        Fl::repeat_timeout(0.05, close_box_on_stop_signal);
        return;
    }
    while (Fl_Window* window = Fl::first_window())
        window->hide();
}

[[noreturn]] void quit_sdl_and_exit() {
    // Stop the timer and audio threads and leave a full-screen mode before the process ends.
    if (SDL_WasInit(SDL_INIT_EVERYTHING)) SDL_Quit();
    std::exit(0);
}

} // namespace

void show_message_box(const char* text, const char* title, bool errorIcon) {
    if (!open_fltk_display()) {
        std::fprintf(stderr, "%s: %s\n", title, text);
        return;
    }
    // A stop signal while the box is up ends the program, as it does while the window is.
    struct sigaction stop {
    }, previous[std::size(stop_signals)];
    stop.sa_handler = on_box_stop_signal;
    box_stop_signalled = 0;
    for (size_t i = 0; i < std::size(stop_signals); ++i)
        sigaction(stop_signals[i], &stop, &previous[i]);
    Fl::add_timeout(0.05, close_box_on_stop_signal);
    fl_message_title(title);
    // FLTK labels the single button of its message boxes "Close".
    fl_close = "OK";
    if (errorIcon)
        fl_alert("%s", text);
    else
        fl_message("%s", text);
    Fl::remove_timeout(close_box_on_stop_signal);
    for (size_t i = 0; i < std::size(stop_signals); ++i)
        sigaction(stop_signals[i], &previous[i], nullptr);
    if (box_stop_signalled) quit_sdl_and_exit();
}

void fatal_exit(const char* text, const char* title) {
    show_message_box(text, title, true);
    quit_sdl_and_exit();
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
