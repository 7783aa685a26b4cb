// The devices of input sampling on SDL: its key-state table and the open game pad.
#include "input/input_platform.h"

#include "input/input.h"

SDL_Joystick* joystick;

namespace {

// SDL reads a button, hat or axis number without checking it against the low end; numbers the
// pad does not have read released, centred or 0 here.
bool sdl_key(int code) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    return code >= 0 && code < count && keys[code] != 0;
}

bool sdl_pad_open() {
    return joystick != nullptr;
}

void sdl_pad_update() {
    SDL_JoystickUpdate();
}

bool sdl_pad_button(int button) {
    return button >= 0 && button < SDL_JoystickNumButtons(joystick) &&
           SDL_JoystickGetButton(joystick, button) != 0;
}

int sdl_pad_hat(int hat) {
    if (hat < 0 || hat >= SDL_JoystickNumHats(joystick)) return 0;
    return SDL_JoystickGetHat(joystick, hat);
}

int sdl_pad_axis(int axis) {
    if (axis < 0 || axis >= SDL_JoystickNumAxes(joystick)) return 0;
    return SDL_JoystickGetAxis(joystick, axis);
}

} // namespace

bool open_pad(int index) {
    joystick = SDL_JoystickOpen(index);
    return joystick != nullptr;
}

void close_pad() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
}

void use_sdl_input_devices() {
    input_devices = {sdl_key,        sdl_pad_open, sdl_pad_update,
                     sdl_pad_button, sdl_pad_hat,  sdl_pad_axis};
}
