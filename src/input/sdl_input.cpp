// The devices of input sampling on SDL: its key-state table and the open game pad.
#include "input/input_platform.h"

#include "input/input.h"

SDL_Joystick* joystick;

#ifdef __EMSCRIPTEN__
namespace {

// The browser's SDL indexes its key states by character for the keys that have one, as SDL 1.2
// does, and by 1024 + the key's USB scan code for the others. The settings keep SDL 1.2's codes:
// each range of them here has consecutive scan codes from scanCode.
struct KeyRange {
    int first, last, scanCode;
};
const KeyRange key_ranges[] = {
    {273, 273, 82},  {274, 274, 81},  {275, 275, 79},  {276, 276, 80},  // arrows
    {277, 277, 73},  {278, 278, 74},  {279, 279, 77},  {280, 280, 75},  // Ins Home End PgUp
    {281, 281, 78},  {282, 293, 58},  {294, 296, 104}, {300, 300, 83},  // PgDn F1-F15 NumLock
    {301, 301, 57},  {303, 303, 229}, {304, 304, 225}, {305, 305, 228}, // CapsLock Shift Ctrl
    {306, 306, 224}, {307, 307, 230}, {308, 308, 226}, {256, 256, 98},  // Ctrl Alt keypad 0
    {257, 265, 89},  {266, 266, 99},  {267, 267, 84},  {268, 268, 85},  // keypad 1-9 . / *
    {269, 269, 86},  {270, 270, 87},
};
constexpr int scan_code_base = 1024;

int key_state_index(int code) {
    for (const KeyRange& range : key_ranges)
        if (code >= range.first && code <= range.last)
            return scan_code_base + range.scanCode + code - range.first;
    return code;
}

const Uint8* key_states(int* count) {
    return SDL_GetKeyboardState(count);
}

} // namespace

int key_code_of_state_index(int index) {
    for (const KeyRange& range : key_ranges) {
        const int first = scan_code_base + range.scanCode;
        if (index >= first && index <= first + range.last - range.first)
            return range.first + index - first;
    }
    return index < scan_code_base ? index : -1;
}
#else
namespace {

int key_state_index(int code) {
    return code;
}

const Uint8* key_states(int* count) {
    return SDL_GetKeyState(count);
}

} // namespace
#endif

namespace {

// SDL reads a button, hat or axis number without checking it against the low end; numbers the
// pad does not have read released, centred or 0 here.
bool sdl_key(int code) {
    int count = 0;
    const Uint8* keys = key_states(&count);
    if (code < 0) return false;
    const int index = key_state_index(code);
    return index < count && keys[index] != 0;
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
