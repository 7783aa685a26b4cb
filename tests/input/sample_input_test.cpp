// Input sampling through a fake keyboard and pad: edges, repeat pulses, analogue scaling and
// which source wins.
#include "input/input.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Drives sample_input() with a fake keyboard and pad and checks what it leaves in input_state.
// Tests fill the shared fake with held keys, buttons, hat and stick values, and the fake_
// functions hand these back through input_devices when a tick is sampled. Edges and repeats depend
// on the tick before, so the order of the calls within a test matters. The fixture puts the
// devices, state and settings back before each test, and after it checks that no negative binding
// was passed to a device.
struct FakeDevices {
    std::set<int> keys;
    bool open = true;
    std::set<int> buttons;
    int hat = 0;
    int axes[4] = {};
    int updates = 0;
    bool negativeAsked = false;
} fake;

// The flag is only ever set here, never cleared, so one bad code at any tick of a test is still
// seen in TearDown.
bool fake_key(int code) {
    fake.negativeAsked |= code < 0;
    return fake.keys.count(code) > 0;
}
bool fake_open() {
    return fake.open;
}
void fake_update() {
    ++fake.updates;
}
bool fake_button(int n) {
    fake.negativeAsked |= n < 0;
    return fake.buttons.count(n) > 0;
}
// Hat 0 alone has a position; another number reads as centred.
int fake_hat(int n) {
    fake.negativeAsked |= n < 0;
    return n == 0 ? fake.hat : 0;
}
// A number outside the four axes reads as 0, which keeps the array access in bounds, while a
// negative one is still flagged.
int fake_axis(int n) {
    fake.negativeAsked |= n < 0;
    return n >= 0 && n < 4 ? fake.axes[n] : 0;
}

// The Space and Shift codes have to match the default bindings that SetUp restores, or a key put
// in fake.keys would act on nothing. key_f takes part only where a test binds it.
constexpr int space = 32, lshift = 304, key_up = 273, key_down = 274, key_right = 275,
              key_left = 276, key_f = 102;

class SampleInput : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = FakeDevices();
        // With nothing held from an earlier test, the first sampled tick can show a press edge.
        input_state = InputState();
        screen_controls = ScreenControls();
        // Tests write bindings and stick limits straight into the settings, so the defaults must
        // come back here before the next one.
        for (SettingDef& row : setting_defs)
            *row.value = row.defaultValue;
        // The functions are matched by position. fake_hat and fake_axis have the same signature,
        // so swapping them would still compile.
        input_devices = {fake_key, fake_open, fake_update, fake_button, fake_hat, fake_axis};
    }
    // Clearing the screen's controls keeps a held one from leaking into whatever runs next.
    void TearDown() override {
        screen_controls = ScreenControls();
        EXPECT_FALSE(fake.negativeAsked) << "a -1 binding reached a device";
    }

    // Samples ticks with the given key held and returns the ticks (1-based) with a pulse.
    std::vector<int> repeat_ticks(int ticks, Direction dir) {
        // Nothing is pressed here: the caller sets the input first, and the direction must have
        // been up on the previous tick for the count to start at 1.
        std::vector<int> pulses;
        for (int t = 1; t <= ticks; ++t) {
            sample_input();
            if (input_state.dirRepeat[dir]) pulses.push_back(t);
        }
        return pulses;
    }
};

// Key and pad button make one logical button, so pressed comes only when the first of them goes
// down. At tick 3 the pad joins a held key and at tick 4 the key lets go: Mark stays held through
// both, with no new press.
TEST_F(SampleInput, ButtonEdgesFromKeyOrPadButton) {
    // Mark: key Space or pad button 1. Each step: key, pad button, expected held and pressed.
    const struct {
        bool key, pad, held, pressed;
    } ticks[] = {
        {false, false, false, false}, {true, false, true, true},    {true, false, true, false},
        {true, true, true, false},    {false, true, true, false},   {false, false, false, false},
        {false, true, true, true},    {false, false, false, false}, {true, false, true, true},
    };
    int n = 0;
    for (const auto& t : ticks) {
        fake.keys = t.key ? std::set<int>{space} : std::set<int>{};
        fake.buttons = t.pad ? std::set<int>{1} : std::set<int>{};
        sample_input();
        EXPECT_EQ(input_state.held[LogicalButton::Mark], t.held) << "tick " << n;
        EXPECT_EQ(input_state.pressed[LogicalButton::Mark], t.pressed) << "tick " << n;
        ++n;
    }
    // Each device holds one other default binding, and Mark, held on the last tick, has to drop.
    fake.keys = {lshift};
    fake.buttons = {3};
    sample_input();
    EXPECT_TRUE(input_state.pressed[LogicalButton::Advantage]);
    EXPECT_TRUE(input_state.pressed[LogicalButton::FastForward]);
    EXPECT_FALSE(input_state.held[LogicalButton::Mark]);
}

// Each source overwrites the axis value of the one before it: keys, then stick, then hat, then pad
// direction buttons. Right and Down win over their opposites. With the default dead zone of 8192,
// a full stick gives (32767 - 8192) / 32767 = 24575 / 32767, while a reading of exactly 8192
// leaves the key's value alone.
TEST_F(SampleInput, LaterSourcesWinEachAxis) {
    pad_dir[Direction::Right] = 7;
    pad_dir[Direction::Up] = 8;
    const struct {
        const char* what;
        std::set<int> keys;
        int stickX, stickY, hat;
        std::set<int> buttons;
        float x, y;
    } cases[] = {
        {"left and right keys", {key_left, key_right}, 0, 0, 0, {}, 1.0f, 0.0f},
        {"up and down keys", {key_up, key_down}, 0, 0, 0, {}, 0.0f, 1.0f},
        {"stick beats key", {key_left}, 32767, 0, 0, {}, 24575.0f / 32767, 0.0f},
        {"dead zone keeps key", {key_left, key_down}, 8192, -8192, 0, {}, -1.0f, 1.0f},
        {"hat beats stick", {}, 32767, 20000, hat_left | hat_up, {}, -1.0f, -1.0f},
        {"right hat beats left hat", {}, 0, 0, hat_left | hat_right, {}, 1.0f, 0.0f},
        {"pad button beats hat", {}, 0, 0, hat_left | hat_down, {7, 8}, 1.0f, -1.0f},
        {"full stick left", {}, -32768, 0, 0, {}, -24576.0f / 32767, 0.0f},
    };
    for (const auto& c : cases) {
        fake.keys = c.keys;
        fake.axes[0] = c.stickX;
        fake.axes[1] = c.stickY;
        fake.hat = c.hat;
        fake.buttons = c.buttons;
        sample_input();
        EXPECT_FLOAT_EQ(input_state.axisX, c.x) << c.what;
        EXPECT_FLOAT_EQ(input_state.axisY, c.y) << c.what;
    }
}

// The screen's controls stand for the logical controls themselves: they act with no key bound,
// come after the keyboard on each axis and before the pad, and Interrupt counts as no input.
TEST_F(SampleInput, ScreenControlsFoldBetweenKeysAndPad) {
    constexpr LogicalButton mark = LogicalButton::Mark, interrupt = LogicalButton::Interrupt;
    constexpr Direction up = Direction::Up, down = Direction::Down, left = Direction::Left;
    // With the key unbound, and no pad button down in the rows below, only the screen can hold
    // Mark.
    key_button[mark] = -1;
    const struct {
        const char* what;
        std::vector<LogicalButton> buttons;
        std::vector<Direction> directions;
        std::set<int> keys;
        int hat;
        bool markHeld, markPressed, anyPressed;
        float x, y;
    } ticks[] = {
        {"Mark unbound, on the screen", {mark}, {}, {}, 0, true, true, true, 0, 0},
        {"still held", {mark}, {}, {}, 0, true, false, false, 0, 0},
        {"released", {}, {}, {}, 0, false, false, false, 0, 0},
        {"screen Left beats key Right", {}, {left}, {key_right}, 0, false, false, true, -1, 0},
        {"pad hat beats screen Left", {}, {left}, {}, hat_right, false, false, false, 1, 0},
        {"screen Up and Down: Down wins", {}, {up, down}, {}, 0, false, false, false, 0, 1},
        {"released again", {}, {}, {}, 0, false, false, false, 0, 0},
        {"Interrupt alone", {interrupt}, {}, {}, 0, false, false, false, 0, 0},
    };
    // The rows are consecutive ticks of one run, so a row's expected edges depend on the row
    // above. The hat row has no anyPressed because screen Left was already held.
    for (const auto& t : ticks) {
        screen_controls = ScreenControls();
        for (LogicalButton b : t.buttons)
            screen_controls.button[b] = true;
        for (Direction d : t.directions)
            screen_controls.direction[d] = true;
        fake.keys = t.keys;
        fake.hat = t.hat;
        sample_input();
        EXPECT_EQ(input_state.held[mark], t.markHeld) << t.what;
        EXPECT_EQ(input_state.pressed[mark], t.markPressed) << t.what;
        EXPECT_EQ(input_state.anyPressed, t.anyPressed) << t.what;
        EXPECT_FLOAT_EQ(input_state.axisX, t.x) << t.what;
        EXPECT_FLOAT_EQ(input_state.axisY, t.y) << t.what;
    }
    // Interrupt is left out of anyPressed but is still held as a button of its own.
    EXPECT_TRUE(input_state.held[interrupt]);
}

// One step past the dead zone gives (8193 - 8192) / 32767. However small, that is a direction
// press, and the second tick with the same reading is not a new one.
TEST_F(SampleInput, StickJustBeyondTheDeadZone) {
    fake.axes[0] = 8193;
    sample_input();
    EXPECT_FLOAT_EQ(input_state.axisX, 1.0f / 32767);
    EXPECT_GT(input_state.axisX, 0.0f);
    EXPECT_TRUE(input_state.dirPressed[Direction::Right]);
    EXPECT_TRUE(input_state.anyPressed);
    sample_input();
    EXPECT_FALSE(input_state.dirPressed[Direction::Right]);
}

// A maximum of zero or below cannot serve as a divisor, so one step past the dead zone already
// reads as 1 or -1. With a usable maximum the excess is divided by it: 250 / 1000 = 0.25. The last
// row takes the lowest int as threshold, a value that cannot be negated without overflow.
TEST_F(SampleInput, MaxOfZeroOrBelowReadsFullDeflection) {
    const struct {
        int threshold, maximum, reading;
        float x;
    } cases[] = {
        {8192, 0, 8193, 1.0f},
        {8192, 0, -8193, -1.0f},
        {8192, 0, 8192, 0.0f},
        {8192, -5, 30000, 1.0f},
        {100, -1, -101, -1.0f},
        // A negative dead zone counts as none: a centred stick stays centred.
        {-500, 1000, 0, 0.0f},
        {-500, 1000, 250, 0.25f},
        {-2147483647 - 1, 1000, -1, -0.001f},
    };
    for (const auto& c : cases) {
        pad_threshx = c.threshold;
        pad_maxx = c.maximum;
        fake.axes[0] = c.reading;
        sample_input();
        EXPECT_FLOAT_EQ(input_state.axisX, c.x)
            << "threshold " << c.threshold << " max " << c.maximum << " reading " << c.reading;
    }
}

TEST_F(SampleInput, RepeatPulsesOnTicks1And18ThenEveryThird) {
    const struct {
        int ticks;
        std::vector<int> pulses;
    } holds[] = {{17, {1}}, {18, {1, 18}}, {24, {1, 18, 21, 24}}, {30, {1, 18, 21, 24, 27, 30}}};
    for (const auto& h : holds) {
        fake.keys = {};
        // A tick with the key up ends the previous hold; without it the next count would carry on
        // from there.
        sample_input();
        fake.keys = {key_up};
        EXPECT_EQ(repeat_ticks(h.ticks, Direction::Up), h.pulses) << h.ticks << " ticks";
    }
    // The pad's direction buttons repeat the same way.
    pad_dir[Direction::Left] = 5;
    // Up is released on the tick that Left goes down, so Left's own count starts at 1 with no
    // empty tick between.
    fake.keys = {};
    fake.buttons = {5};
    EXPECT_EQ(repeat_ticks(21, Direction::Left), (std::vector<int>{1, 18, 21}));
}

// Changing sides with no centred tick between them must clear the old direction's held time and
// give the new one its press and first pulse at once.
TEST_F(SampleInput, AxisFlipStartsTheOtherDirection) {
    fake.keys = {key_left};
    for (int t = 0; t < 20; ++t)
        sample_input();
    EXPECT_GT(input_state.repeatHeldTime[Direction::Left], 0.3f);
    fake.keys = {key_right};
    sample_input();
    EXPECT_TRUE(input_state.dirPressed[Direction::Right]);
    EXPECT_FALSE(input_state.dirPressed[Direction::Left]);
    EXPECT_TRUE(input_state.dirRepeat[Direction::Right]);
    EXPECT_EQ(input_state.repeatHeldTime[Direction::Left], 0.0f);
    // Holding both: Right wins, Left never becomes active.
    fake.keys = {key_left, key_right};
    // Right was already active on the tick before, so adding Left changes nothing and neither
    // direction shows an edge.
    sample_input();
    EXPECT_FALSE(input_state.dirPressed[Direction::Left]);
    EXPECT_FALSE(input_state.dirPressed[Direction::Right]);
}

// anyPressed is the edge of anyHeld as a whole, not of each input. Shift added under Space is
// therefore no new press, nor is the hat taking over from the stick without a released tick.
TEST_F(SampleInput, AnyInputLeavesInterruptOut) {
    key_button[LogicalButton::Interrupt] = key_f;
    const struct {
        const char* what;
        std::set<int> keys;
        int stickX, hat;
        bool anyHeld, anyPressed;
    } ticks[] = {
        {"interrupt alone", {key_f}, 0, 0, false, false},
        {"mark under interrupt", {key_f, space}, 0, 0, true, true},
        {"second input while held", {key_f, space, lshift}, 0, 0, true, false},
        {"released", {}, 0, 0, false, false},
        {"stick in dead zone", {}, 8192, 0, false, false},
        {"stick out of it", {}, -8193, 0, true, true},
        {"hat", {}, 0, hat_down, true, false},
        {"released again", {}, 0, 0, false, false},
        {"direction key", {key_down}, 0, 0, true, true},
    };
    for (const auto& t : ticks) {
        fake.keys = t.keys;
        fake.axes[0] = t.stickX;
        fake.hat = t.hat;
        sample_input();
        EXPECT_EQ(input_state.anyHeld, t.anyHeld) << t.what;
        EXPECT_EQ(input_state.anyPressed, t.anyPressed) << t.what;
    }
}

// A closed pad is not even updated, and its buttons, stick and hat are ignored. Once it opens, the
// same button 1 holds Mark on the next tick.
TEST_F(SampleInput, WithoutAPadOnlyTheKeyboardCounts) {
    fake.open = false;
    fake.buttons = {0, 1, 2, 3};
    fake.axes[0] = 32767;
    fake.hat = hat_up;
    fake.keys = {key_down};
    sample_input();
    EXPECT_EQ(fake.updates, 0);
    EXPECT_EQ(input_state.axisX, 0.0f);
    EXPECT_EQ(input_state.axisY, 1.0f);
    for (bool held : input_state.held)
        EXPECT_FALSE(held);
    fake.open = true;
    sample_input();
    EXPECT_EQ(fake.updates, 1);
    EXPECT_TRUE(input_state.held[LogicalButton::Mark]);
}

TEST_F(SampleInput, UnboundInputsNeverReachTheDevices) {
    // The dead zones, maxima and pad number are not bindings, so they keep their values.
    for (SettingDef& row : setting_defs)
        if (row.value != &pad_threshx && row.value != &pad_threshy && row.value != &pad_maxx &&
            row.value != &pad_maxy && row.value != &pad_id)
            *row.value = -1;
    // Any negative number means unbound, not just -1.
    pad_button[LogicalButton::Pause] = -7;
    fake.keys = {space};
    fake.buttons = {0, 1};
    sample_input();
    EXPECT_FALSE(input_state.anyHeld);
    // The single update shows that the pad was polled, so the silence comes from the bindings and
    // not from a closed pad.
    EXPECT_EQ(fake.updates, 1);
}

} // namespace
