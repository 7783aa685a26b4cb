// The browser's stand-ins for the desktop: messages go to the page, and a fatal error stops the
// game there. The page has no X display, so there is no Shift key to read before the game.
#include "desktop/desktop.h"

#include <emscripten.h>

#include <cstdio>

bool open_fltk_display() {
    return false;
}

void show_message_box(const char* text, const char* title, bool errorIcon) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    // clang-format off
    EM_ASM({
        if (Module.showMessage) Module.showMessage(UTF8ToString($0), UTF8ToString($1), $2 != 0);
    }, text, title, errorIcon);
    // clang-format on
}

void fatal_exit(const char* text, const char* title) {
    show_message_box(text, title, true);
    emscripten_cancel_main_loop();
    emscripten_force_exit(0);
    __builtin_unreachable();
}

void exit_quietly_on_lost_display() {}

void take_hangup_and_quit_as_term() {}

bool shift_key_held() {
    return false;
}
