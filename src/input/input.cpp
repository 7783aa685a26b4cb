#include "input/input.h"

#include "settings/settings.h"
#include "tick.h"

InputState input_state;
ScreenControls screen_controls;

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
constexpr DirectionStep direction_steps[4] = {{Direction::Left, false, -1.0f},
                                              {Direction::Right, false, 1.0f},
                                              {Direction::Up, true, -1.0f},
                                              {Direction::Down, true, 1.0f}};
constexpr PerDirection<int> hat_bits = {hat_up, hat_down, hat_left, hat_right};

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

// What the devices report in one tick, before it is latched into input_state.
struct DeviceReading {
    float x = 0; // the axes as the last source that set them left them
    float y = 0;
    PerButton<bool> down = {};
    bool any = false; // any counted input (Interrupt does not count)
};

// -1 is "(None)"; other negative numbers name nothing either and never reach the devices.
bool bound_and_down(int binding, bool (*down)(int)) {
    return binding >= 0 && down(binding);
}

void hold_button(LogicalButton b, DeviceReading* r) {
    r->down[b] = true;
    if (b != LogicalButton::Interrupt) r->any = true;
}

void read_buttons(const PerButton<int>& bindings, bool (*down)(int), DeviceReading* r) {
    for (LogicalButton b : all_buttons)
        if (bound_and_down(bindings[b], down)) hold_button(b, r);
}

void read_directions(const PerDirection<bool>& active, DeviceReading* r) {
    for (const DirectionStep& step : direction_steps) {
        if (!active[step.direction]) continue;
        (step.vertical ? r->y : r->x) = step.value;
        r->any = true;
    }
}

void read_bound_directions(const PerDirection<int>& bindings, bool (*down)(int), DeviceReading* r) {
    PerDirection<bool> active;
    for (Direction dir : all_directions)
        active[dir] = bound_and_down(bindings[dir], down);
    read_directions(active, r);
}

void read_axis(int axis, int threshold, int maximum, float* value, bool* any) {
    if (axis >= 0 && scaled_axis(input_devices.padAxis(axis), threshold, maximum, value))
        *any = true;
}

// The pad after the keyboard: its buttons, its axes, its hat, then its direction buttons.
void read_pad(DeviceReading* r) {
    const InputDevices& d = input_devices;
    if (!d.padOpen()) return;
    d.padUpdate();
    read_buttons(pad_button, d.padButton, r);
    read_axis(pad_axisxid, pad_threshx, pad_maxx, &r->x, &r->any);
    read_axis(pad_axisyid, pad_threshy, pad_maxy, &r->y, &r->any);
    const int hat = pad_povid >= 0 ? d.padHat(pad_povid) : 0;
    PerDirection<bool> active;
    for (Direction dir : all_directions)
        active[dir] = (hat & hat_bits[dir]) != 0;
    read_directions(active, r);
    read_bound_directions(pad_dir, d.padButton, r);
}

DeviceReading read_devices() {
    DeviceReading r;
    read_buttons(key_button, input_devices.keyDown, &r);
    read_bound_directions(key_dir, input_devices.keyDown, &r);
    for (LogicalButton b : all_buttons)
        if (screen_controls.button[b]) hold_button(b, &r);
    read_directions(screen_controls.direction, &r);
    read_pad(&r);
    return r;
}

// Edges and repeats against the last tick's state, then the new state.
void latch_input(const DeviceReading& r) {
    InputState& s = input_state;
    s.dirPressed[Direction::Up] = r.y < 0 && !(s.axisY < 0);
    s.dirPressed[Direction::Down] = r.y > 0 && !(s.axisY > 0);
    s.dirPressed[Direction::Left] = r.x < 0 && !(s.axisX < 0);
    s.dirPressed[Direction::Right] = r.x > 0 && !(s.axisX > 0);
    s.axisX = r.x;
    s.axisY = r.y;

    for (LogicalButton b : all_buttons) {
        s.pressed[b] = r.down[b] && !s.held[b];
        s.held[b] = r.down[b];
    }

    const PerDirection<bool> active = {r.y<0, r.y> 0, r.x<0, r.x> 0};
    for (Direction dir : all_directions)
        s.dirRepeat[dir] =
            repeat_pulse(&s.repeatHeldTime[dir], &s.repeatCountdown[dir], active[dir]);

    s.anyPressed = r.any && !s.anyHeld;
    s.anyHeld = r.any;
}

} // namespace

const InputDevices no_input_devices = {no_device<bool, int>, no_device<bool>,
                                       no_device<void>,      no_device<bool, int>,
                                       no_device<int, int>,  no_device<int, int>};
InputDevices input_devices = no_input_devices;

void sample_input() {
    latch_input(read_devices());
}
