// Input: the keyboard and the game pad folded once per tick into input_state. The devices are
// read through input_devices, so tests and tools can play inputs that are not there.
#pragma once

#include "controls.h"

struct InputState {
    float axisX; // negative Left, positive Right; analogue values are not clamped
    float axisY; // negative Up, positive Down
    PerButton<bool> held;
    PerButton<bool> pressed;       // held turned on this tick
    PerDirection<bool> dirPressed; // the axis sign first points this way this tick
    PerDirection<bool> dirRepeat;  // auto-repeat pulse: held ticks 1, 18, 21, 24, ...
    bool anyHeld;                  // any counted input (Interrupt does not count)
    bool anyPressed;
    PerDirection<float> repeatHeldTime;
    PerDirection<float> repeatCountdown;
};
// Copied and packed word by word with the rules' state by the tools, so its layout is fixed.
static_assert(sizeof(InputState) == 64, "InputState keeps its layout");

extern InputState input_state;

// Controls held on the screen itself (the page's touch controls), whatever the keys are bound
// to: folded after the keyboard and before the pad, so the rules and a recording see them as
// they see keys.
struct ScreenControls {
    PerButton<bool> button;
    PerDirection<bool> direction;
};
extern ScreenControls screen_controls;

// The device side of sampling. Numbers are SDL 1.2 key symbols and pad indices; a -1 binding
// is never passed here.
struct InputDevices {
    bool (*keyDown)(int keyCode);
    bool (*padOpen)();
    void (*padUpdate)();
    bool (*padButton)(int button);
    int (*padHat)(int hat);   // SDL hat bits: up 1, right 2, down 4, left 8
    int (*padAxis)(int axis); // raw reading, -32768 .. 32767
};
extern InputDevices input_devices;
// No keyboard and no pad: every key released, no pad open.
extern const InputDevices no_input_devices;

// A device call answered as a missing device answers it: nothing done, 0, false or null read.
template <typename Result, typename... Args> Result no_device(Args...) {
    return Result();
}

// SDL hat bits.
constexpr int hat_up = 1, hat_right = 2, hat_down = 4, hat_left = 8;

void sample_input();
