// The logical controls: the buttons and directions the settings bind and the input folds.
// Everything under src/ may include this header.
#pragma once

enum class LogicalButton : int { Mark, Advantage, FastForward, Special, Pause, Interrupt };
constexpr int button_count = 6;
constexpr LogicalButton all_buttons[button_count] = {
    LogicalButton::Mark,    LogicalButton::Advantage, LogicalButton::FastForward,
    LogicalButton::Special, LogicalButton::Pause,     LogicalButton::Interrupt};

enum class Direction : int { Up, Down, Left, Right };
constexpr int direction_count = 4;
constexpr Direction all_directions[direction_count] = {Direction::Up, Direction::Down,
                                                       Direction::Left, Direction::Right};

// A control's place in the order above, where a number is truly needed: an input set's bit, a
// slot of a ControlArray. all_buttons and all_directions turn a number back into a control.
constexpr int control_number(LogicalButton button) {
    return static_cast<int>(button);
}
constexpr int control_number(Direction direction) {
    return static_cast<int>(direction);
}

// One value per control, indexed by the control itself. It holds its slots and nothing else,
// so a record holding one has the bytes it had with a plain array.
template <class Control, class T, int N> struct ControlArray {
    T slot[N];
    constexpr T& operator[](Control c) { return slot[control_number(c)]; }
    constexpr const T& operator[](Control c) const { return slot[control_number(c)]; }
    // In the controls' order, as a recording lays them out.
    constexpr T* begin() { return slot; }
    constexpr T* end() { return slot + N; }
    constexpr const T* begin() const { return slot; }
    constexpr const T* end() const { return slot + N; }
};
// Whether all_buttons and all_directions list the controls in their numbers' order.
constexpr bool controls_listed_in_order() {
    for (int i = 0; i < button_count; ++i)
        if (control_number(all_buttons[i]) != i) return false;
    for (int i = 0; i < direction_count; ++i)
        if (control_number(all_directions[i]) != i) return false;
    return true;
}
static_assert(controls_listed_in_order(), "all_buttons[n] and all_directions[n] are number n");

template <class T> using PerButton = ControlArray<LogicalButton, T, button_count>;
template <class T> using PerDirection = ControlArray<Direction, T, direction_count>;

static_assert(sizeof(PerButton<bool>) == button_count && sizeof(PerDirection<float>) == 16,
              "a control array is laid out as the plain array");
