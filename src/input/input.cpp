#include "input/input.h"

#include "settings/settings.h"
#include "tick.h"

InputState input_state;

namespace {

// The first tick of a hold pulses, then the 18th, then every third.
constexpr float repeat_delay = 0.3f;
constexpr float repeat_interval = 0.033333335f;

// The analogue reading of one axis, or false inside the dead zone. A negative dead zone counts
// as none. Max is the divisor; at 0 or below there is no sane scale, so the axis reads as full
// deflection, -1 or +1, once it leaves the dead zone.
bool scaled_axis(int reading, int threshold, int maximum, float* value) {
    if (threshold < 0) threshold = 0;
    int beyond;
    if (reading > threshold)
        beyond = reading - threshold;
    else if (reading < -threshold)
        beyond = reading + threshold;
    else
        return false;
    if (maximum <= 0)
        *value = beyond > 0 ? 1.0f : -1.0f;
    else
        *value = static_cast<float>(static_cast<double>(beyond) / maximum);
    return true;
}

// Directions as axis values, in the order later sources overwrite earlier ones.
struct DirectionStep {
    Direction direction;
    bool vertical;
    float value;
};
constexpr DirectionStep direction_steps[4] = {
    {Left, false, -1.0f}, {Right, false, 1.0f}, {Up, true, -1.0f}, {Down, true, 1.0f}};
constexpr int hat_bits[direction_count] = {hat_up, hat_down, hat_left, hat_right};

bool repeat_pulse(float* heldTime, float* countdown, bool active) {
    if (!active) {
        *heldTime = 0;
        return false;
    }
    float old = *heldTime;
    *heldTime = old + tick_step;
    if (old == 0) return true;
    if (*heldTime < repeat_delay) return false;
    if (old < repeat_delay) {
        *countdown = repeat_interval;
        return true;
    }
    *countdown = *countdown - tick_step;
    if (*countdown >= 0) return false;
    *countdown = repeat_interval;
    return true;
}

} // namespace

const InputDevices no_input_devices = {no_device<bool, int>, no_device<bool>,
                                       no_device<void>,      no_device<bool, int>,
                                       no_device<int, int>,  no_device<int, int>};
InputDevices input_devices = no_input_devices;

void sample_input() {
    InputState& s = input_state;
    const InputDevices& d = input_devices;
    float x = 0, y = 0;
    bool any = false;
    bool down[button_count] = {};
    // -1 is "(None)"; other negative numbers name nothing either and never reach the devices.
    auto key = [&](int code) { return code >= 0 && d.keyDown(code); };
    auto button = [&](int number) { return number >= 0 && d.padButton(number); };
    auto apply_directions = [&](auto active) {
        for (const DirectionStep& step : direction_steps) {
            if (!active(step.direction)) continue;
            (step.vertical ? y : x) = step.value;
            any = true;
        }
    };

    for (int b = 0; b < button_count; ++b) {
        if (!key(key_button[b])) continue;
        down[b] = true;
        if (b != Interrupt) any = true;
    }
    apply_directions([&](Direction dir) { return key(key_dir[dir]); });

    if (d.padOpen()) {
        d.padUpdate();
        for (int b = 0; b < button_count; ++b) {
            if (!button(pad_button[b])) continue;
            down[b] = true;
            if (b != Interrupt) any = true;
        }
        if (pad_axisxid >= 0 && scaled_axis(d.padAxis(pad_axisxid), pad_threshx, pad_maxx, &x))
            any = true;
        if (pad_axisyid >= 0 && scaled_axis(d.padAxis(pad_axisyid), pad_threshy, pad_maxy, &y))
            any = true;
        int hat = pad_povid >= 0 ? d.padHat(pad_povid) : 0;
        apply_directions([&](Direction dir) { return (hat & hat_bits[dir]) != 0; });
        apply_directions([&](Direction dir) { return button(pad_dir[dir]); });
    }

    s.dirPressed[Up] = y < 0 && !(s.axisY < 0);
    s.dirPressed[Down] = y > 0 && !(s.axisY > 0);
    s.dirPressed[Left] = x < 0 && !(s.axisX < 0);
    s.dirPressed[Right] = x > 0 && !(s.axisX > 0);
    s.axisX = x;
    s.axisY = y;

    for (int b = 0; b < button_count; ++b) {
        s.pressed[b] = down[b] && !s.held[b];
        s.held[b] = down[b];
    }

    const bool active[direction_count] = {y<0, y> 0, x<0, x> 0};
    for (int dir = 0; dir < direction_count; ++dir)
        s.dirRepeat[dir] =
            repeat_pulse(&s.repeatHeldTime[dir], &s.repeatCountdown[dir], active[dir]);

    s.anyPressed = any && !s.anyHeld;
    s.anyHeld = any;
}
