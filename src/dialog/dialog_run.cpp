#include "dialog/dialog.h"

#include "dialog/dialog_local.h"
#include "desktop/desktop.h"
#include "input/input_platform.h"
#include "settings/settings.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <SDL.h>

#include <vector>

namespace {

constexpr double pad_test_period = 0.016;

int sdl_pad_count() {
    return SDL_NumJoysticks();
}
const char* sdl_pad_name(int index) {
    const char* name = SDL_JoystickName(index);
    return name ? name : "";
}
bool sdl_pad_is_open() {
    return joystick != nullptr;
}
int sdl_pad_buttons() {
    return SDL_JoystickNumButtons(joystick);
}
int sdl_pad_hats() {
    return SDL_JoystickNumHats(joystick);
}
int sdl_pad_axes() {
    return SDL_JoystickNumAxes(joystick);
}

// The full-screen modes SDL lists for the monitor; none where it lists none or takes any size.
std::vector<DesktopSize> sdl_monitor_modes() {
    std::vector<DesktopSize> modes;
    SDL_Rect** listed = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_OPENGL);
    if (!listed || listed == reinterpret_cast<SDL_Rect**>(-1)) return modes;
    for (SDL_Rect** mode = listed; *mode; ++mode)
        modes.push_back({(*mode)->w, (*mode)->h});
    return modes;
}

void pad_test_tick(void*) {
    if (Fl_Widget* list = dialog_control(dialog_pad_test())) list->take_focus();
    Fl::repeat_timeout(pad_test_period, pad_test_tick);
}

// SDL turns SIGINT and SIGTERM into a quit event; with the dialog up it means "Die".
bool quit_requested() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

} // namespace

int run_config_dialog() {
    // Without a display there is nothing to show the dialog on; start-up goes on with the
    // settings as loaded and reports what cannot be opened itself.
    if (!open_fltk_display()) return 0;
    dialog_pads = {sdl_pad_count,   sdl_pad_name,    open_pad,     close_pad,
                   sdl_pad_is_open, sdl_pad_buttons, sdl_pad_hats, sdl_pad_axes};
    use_sdl_input_devices();
    dialog_monitor_modes = sdl_monitor_modes;

    Fl::scheme("gtk+");
    build_config_window();
    DialogWindow* window = config_dialog.window;
    dialog_init();
    window->position((Fl::w() - window->w()) / 2, (Fl::h() - window->h()) / 2);
    window->set_modal();
    window->show();
    Fl::add_timeout(pad_test_period, pad_test_tick);
    while (window->shown()) {
        Fl::wait(0.1);
        if (quit_requested()) dialog_die();
    }
    Fl::remove_timeout(pad_test_tick);
    int result = config_dialog.result;
    destroy_config_window();
    Fl::flush(); // the dialog is gone from the screen before the game's window opens
    if (result == 0) save_settings();
    return result;
}
