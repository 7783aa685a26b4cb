// The desktop window's own keys, beside the bindings: F1 the help, Alt+Enter full screen at
// the desktop's size and back, F12 a screenshot.
#include "shell/shell_platform.h"

#include "assets/assets_platform.h"
#include "assets/png_texture.h"
#include "desktop/desktop.h"
#include "play/help.h"
#include "render/render.h"
#include "settings/how_to_play.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"

#include <cstdio>

namespace {

// The mode the window is in; the window's own size, from the settings, to come back to.
struct DisplayMode {
    bool known; // set from the settings at the first change
    bool fullScreen;
    int windowWidth, windowHeight;
};
DisplayMode display_mode;

bool set_mode(int width, int height, bool fullScreen) {
    const Uint32 flags = SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : 0);
    return SDL_SetVideoMode(width, height, scr_bpp, flags) != nullptr;
}

// A new mode may bring a new GL context, without the old one's textures: they are given back
// first and made again afterwards, with the GL state.
void change_mode(bool fullScreen) {
    DisplayMode& d = display_mode;
    int width = d.windowWidth, height = d.windowHeight;
    if (fullScreen && desktop_size.width > 0 && desktop_size.height > 0) {
        width = desktop_size.width;
        height = desktop_size.height;
    }
    forget_title_copy();
    for (int i = 0; i < TextureCount; ++i)
        drop_texture(static_cast<TextureId>(i));
    if (set_mode(width, height, fullScreen)) {
        d.fullScreen = fullScreen;
    } else {
        std::fprintf(stderr, "vorkane: the %s mode of %d x %d could not be set: %s\n",
                     fullScreen ? "full-screen" : "window", width, height, SDL_GetError());
        width = scr_width;
        height = scr_height;
        if (!set_mode(width, height, d.fullScreen))
            fatal_exit("The video mode could not be set again.", "Fatal");
    }
    // The frame's size from now on; the settings are saved only by the dialog, before this.
    scr_width = width;
    scr_height = height;
    SDL_ShowCursor(d.fullScreen ? SDL_DISABLE : SDL_ENABLE);
    init_gl_state();
    load_all_textures();
}

} // namespace

void toggle_full_screen() {
    DisplayMode& d = display_mode;
    if (!d.known) d = {true, scr_fullscr != 0, scr_width, scr_height};
    change_mode(!d.fullScreen);
}

void take_display_key(const SDL_keysym& key) {
    if (key.sym == key_code_named(help_key_name))
        press_help_key();
    else if (key.sym == SDLK_F12)
        screenshot_wanted = true;
    else if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT))
        toggle_full_screen();
}
