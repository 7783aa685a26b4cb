/*
 * Moves values between the settings' variables and the dialog's controls, offers and checks screen
 * sizes, and runs the live pad test. Transfers walk setting_defs, where a row's kind picks the
 * widget type and its controlId the widget. dialog_init fills the controls, and dialog_play writes
 * them back once the sizes pass. The pad side is also written earlier, when another pad is picked
 * and at each test tick. pad_id, the open pad and config_dialog.absentPad are shared between these
 * steps, so the order of reading, closing and refilling matters.
 */
#include "dialog/dialog_local.h"

#include "desktop/desktop.h"
#include "input/input.h"
#include "settings/how_to_play.h"
#include "settings/settings.h"

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

// SettingKind::Pad, the choice of the pad itself, is left out: its list has to stay usable while
// "(None)" is chosen.
bool is_pad_kind(SettingKind kind) {
    return kind == SettingKind::PadButton || kind == SettingKind::PadHat ||
           kind == SettingKind::PadAxis || kind == SettingKind::PadNumber;
}

// The control showing the setting kept in this variable.
int control_of(const int* variable) {
    for (const SettingDef& row : setting_defs)
        if (row.value == variable) return row.controlId;
    return 0;
}

// Empties the list, adds the entries in order and selects the one carrying value. Lists that
// start with "(None)" fall back to it when no entry matches.
void fill_list(ListBox* list, std::vector<ListBox::Entry> entries, int value, bool noneFallback) {
    list->set_entries(std::move(entries));
    if (!list->select_value(value) && noneFallback) list->value(0);
}

std::vector<ListBox::Entry> key_entries() {
    std::vector<ListBox::Entry> entries;
    for (const KeyName& key : key_names)
        entries.push_back({key.name, key.code});
    return entries;
}

std::vector<ListBox::Entry> pad_entries() {
    std::vector<ListBox::Entry> entries = {{"(None)", -1}};
    int count = dialog_pads.count();
    for (int i = 0; i < count; ++i)
        entries.push_back({dialog_pads.name(i), i});
    return entries;
}

// "(None)", then the buttons, hats or axes of the open pad by number.
std::vector<ListBox::Entry> numbered_entries(SettingKind kind) {
    // With no pad open the count stays 0 and "(None)" stands alone. The item value is the number
    // itself, one less than its position: three buttons give the values -1, 0, 1, 2.
    int count = 0;
    if (dialog_pads.isOpen())
        count = kind == SettingKind::PadButton ? dialog_pads.buttons()
                : kind == SettingKind::PadHat  ? dialog_pads.hats()
                                               : dialog_pads.axes();
    std::vector<ListBox::Entry> entries = {{"(None)", -1}};
    for (int i = 0; i < count; ++i)
        entries.push_back({std::to_string(i), i});
    return entries;
}

// Reads the pad's bindings back under the pad number in force.
void read_pad_controls() {
    // With no pad chosen the lists hold no binding, and reading them would overwrite the stored
    // ones with -1.
    if (pad_id < 0) return;
    for (const SettingDef& row : setting_defs) {
        if (row.kind == SettingKind::PadNumber)
            *row.value = dialog_edit(row.controlId)->number();
        else if (is_pad_kind(row.kind))
            *row.value = dialog_list(row.controlId)->selected_value();
    }
}

void enable_pad_controls(bool enabled, bool padList) {
    for (const SettingDef& row : setting_defs) {
        if (!is_pad_kind(row.kind) && !(padList && row.kind == SettingKind::Pad)) continue;
        Fl_Widget* control = dialog_control(row.controlId);
        if (enabled)
            control->activate();
        else
            control->deactivate();
    }
}

// Writes the magnitude of a reading beyond Max into the Max edit; the next tick reads it back.
void raise_max(int axis, const int* maximum) {
    if (axis < 0) return;
    // Widened so that negating the lowest 32-bit value cannot overflow. With Max at 30000, a
    // reading of -32768 puts 32768 into the edit; the variable itself is untouched here.
    long long reading = input_devices.padAxis(axis);
    long long magnitude = reading < 0 ? -reading : reading;
    if (magnitude > *maximum)
        dialog_edit(control_of(maximum))->set_unsigned(static_cast<unsigned>(magnitude));
}

// The usual sizes of screens, offered beside the monitor's own modes where they fit: a window
// may take any size, and a monitor may list only its current one.
constexpr DesktopSize usual_sizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {3840, 2160},
};

bool screen_known(DesktopSize screen) {
    return screen.width > 0 && screen.height > 0;
}

// The sizes in the mode list, as offered when the dialog was built.
std::vector<DesktopSize> listed_sizes;

// Selects the listed size the edits show, or nothing.
void select_listed_size() {
    const int width = dialog_edit(ControlScreenWidth)->number();
    const int height = dialog_edit(ControlScreenHeight)->number();
    ListBox* list = dialog_list(ControlScreenModes);
    list->value(-1);
    for (size_t i = 0; i < listed_sizes.size(); ++i)
        if (listed_sizes[i].width == width && listed_sizes[i].height == height)
            list->select_value(static_cast<int>(i));
}

void fill_mode_list() {
    listed_sizes = offered_sizes(dialog_monitor_modes(), desktop_size);
    std::vector<ListBox::Entry> entries;
    // Each item value is an index into listed_sizes, by which dialog_mode_chosen finds the size,
    // so the two must be filled together.
    for (size_t i = 0; i < listed_sizes.size(); ++i)
        entries.push_back(
            {std::to_string(listed_sizes[i].width) + " x " + std::to_string(listed_sizes[i].height),
             static_cast<int>(i)});
    dialog_list(ControlScreenModes)->set_entries(std::move(entries));
    select_listed_size();
}

void end_dialog(int result) {
    // "Play" and "Die" both come through here, so the pad is closed either way.
    dialog_pads.close();
    config_dialog.result = result;
    config_dialog.window->hide();
}

} // namespace

// No pads: the name is never asked for.
std::vector<DesktopSize> (*dialog_monitor_modes)() = [] { return std::vector<DesktopSize>(); };

std::string size_refusal(int width, int height, DesktopSize screen) {
    if (width < smallest_width || height < smallest_height)
        return "The screen's size must be at least " + std::to_string(smallest_width) + " x " +
               std::to_string(smallest_height) + " pixels.";
    if (screen_known(screen) && (width > screen.width || height > screen.height))
        return "The screen's size must fit the screen, " + std::to_string(screen.width) + " x " +
               std::to_string(screen.height) + " pixels.";
    return "";
}

std::vector<DesktopSize> offered_sizes(const std::vector<DesktopSize>& monitor,
                                       DesktopSize screen) {
    // On a 1366 x 768 screen with no monitor modes this gives 1366 x 768, 1280 x 720, 1024 x 768,
    // 800 x 600 and 640 x 480; 1280 x 800 is too tall, and 1366 x 768, present twice, is kept
    // once.
    std::vector<DesktopSize> sizes = monitor;
    if (screen_known(screen)) sizes.push_back(screen);
    sizes.insert(sizes.end(), std::begin(usual_sizes), std::end(usual_sizes));
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [screen](DesktopSize s) {
                                   // dialog_play applies the same test, so a listed size passes it
                                   // there.
                                   return !size_refusal(s.width, s.height, screen).empty();
                               }),
                sizes.end());
    auto larger = [](DesktopSize a, DesktopSize b) {
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    };
    auto same = [](DesktopSize a, DesktopSize b) {
        return a.width == b.width && a.height == b.height;
    };
    // std::unique drops equal neighbours only, so the sort has to come first.
    std::sort(sizes.begin(), sizes.end(), larger);
    sizes.erase(std::unique(sizes.begin(), sizes.end(), same), sizes.end());
    return sizes;
}

DialogPads dialog_pads = {no_device<int>,       no_device<const char*, int>,
                          no_device<bool, int>, no_device<void>,
                          no_device<bool>,      no_device<int>,
                          no_device<int>,       no_device<int>};
// Starts zeroed, so absentPad names pad 0 until dialog_init sets it; dialog_init must run before
// dialog_play.
ConfigDialog config_dialog;
void (*dialog_refusal)(const char* text) = [](const char* text) {
    show_message_box(text, "vorkane configure", true);
};

void fill_general_controls() {
    for (const SettingDef& row : setting_defs) {
        switch (row.kind) {
        case SettingKind::Number:
            dialog_edit(row.controlId)->set_number(*row.value);
            break;
        case SettingKind::Check:
            dialog_check(row.controlId)->value(*row.value != 0);
            break;
        case SettingKind::Key:
            // No fallback: taking the first key for an unknown code would bind a key nobody chose.
            fill_list(dialog_list(row.controlId), key_entries(), *row.value, false);
            break;
        case SettingKind::Pad:
            fill_list(dialog_list(row.controlId), pad_entries(), *row.value, true);
            break;
        default:
            break;
        }
    }
}

// The order counts: the old pad is closed, pad_id drops to -1 when it is beyond the attached pads,
// and the new pad is opened before the lists are filled, as their length comes from the open pad.
// A stored button 9 on a pad with 8 buttons then shows "(None)".
void refresh_pad_controls() {
    dialog_pads.close();
    if (pad_id >= dialog_pads.count())
        pad_id = -1;
    else if (pad_id >= 0)
        dialog_pads.open(pad_id);
    for (const SettingDef& row : setting_defs) {
        if (row.kind == SettingKind::PadNumber)
            dialog_edit(row.controlId)->set_number(*row.value);
        else if (is_pad_kind(row.kind))
            fill_list(dialog_list(row.controlId), numbered_entries(row.kind), *row.value, true);
    }
    enable_pad_controls(pad_id >= 0, false);
}

void read_controls() {
    // Must come before the loop, which replaces pad_id. On a change from "(None)" to pad 0, the
    // old pad_id of -1 makes this skip the empty lists; read afterwards, they would set the
    // bindings to -1.
    read_pad_controls();
    for (const SettingDef& row : setting_defs) {
        switch (row.kind) {
        case SettingKind::Number:
            *row.value = dialog_edit(row.controlId)->number();
            break;
        case SettingKind::Check:
            *row.value = dialog_check(row.controlId)->value() ? 1 : 0;
            break;
        case SettingKind::Key:
        case SettingKind::Pad:
            *row.value = dialog_list(row.controlId)->selected_value();
            break;
        default:
            break;
        }
    }
}

void dialog_init() {
    // The edits and key lists must be filled first: the mode list selects the size the edits show,
    // and the help text names the keys in the lists.
    fill_general_controls();
    fill_mode_list();
    dialog_keys_changed();
    // Noted before pad_id is reset below: with pad 2 stored and one pad attached, absentPad
    // becomes 2.
    config_dialog.absentPad = pad_id >= dialog_pads.count() ? pad_id : -1;
    if (dialog_pads.count() > 0) {
        refresh_pad_controls();
        return;
    }
    // With no pad the pad side stays empty and disabled, the pad list included.
    pad_id = -1;
    enable_pad_controls(false, true);
}

void dialog_play() {
    // A size the game would replace with its default is refused here, where it can be mended.
    for (const SettingDef& row : setting_defs) {
        if (row.kind != SettingKind::Number ||
            setting_usable(row, dialog_edit(row.controlId)->number()))
            continue;
        dialog_refusal(size_refused_text);
        if (config_dialog.window->shown()) dialog_edit(row.controlId)->take_focus();
        return;
    }
    NumberEdit* width = dialog_edit(ControlScreenWidth);
    NumberEdit* height = dialog_edit(ControlScreenHeight);
    const std::string refusal = size_refusal(width->number(), height->number(), desktop_size);
    if (!refusal.empty()) {
        dialog_refusal(refusal.c_str());
        // The edit at fault: the width unless it alone would pass.
        NumberEdit* fault =
            size_refusal(width->number(), smallest_height, desktop_size).empty() ? height : width;
        // At 800 x 2000 on a 1920 x 1080 screen, 800 x 240 passes, so the height is at fault; at
        // 2500 x 2000 the width gets the focus first.
        if (config_dialog.window->shown()) fault->take_focus();
        return;
    }
    read_controls();
    // A pad missing while the dialog is up is no choice of none: it may be plugged in again.
    if (pad_id < 0 && config_dialog.absentPad >= 0) pad_id = config_dialog.absentPad;
    end_dialog(0);
}

void dialog_die() {
    // The controls are not read back, but pad settings already written by a pad change or the pad
    // test keep their values.
    end_dialog(1);
}

void dialog_pad_changed() {
    // Any pick, "(None)" included, replaces the remembered pad. Reading before refreshing stores
    // the old pad's bindings, which the refill then shows for the new one.
    config_dialog.absentPad = -1;
    read_controls();
    refresh_pad_controls();
}

void dialog_mode_chosen() {
    const int chosen = dialog_list(ControlScreenModes)->selected_value();
    if (chosen < 0 || chosen >= static_cast<int>(listed_sizes.size())) return;
    dialog_edit(ControlScreenWidth)->set_number(listed_sizes[chosen].width);
    dialog_edit(ControlScreenHeight)->set_number(listed_sizes[chosen].height);
}

void dialog_keys_changed() {
    // The lists are asked, not key_button and key_dir, which keep their old values until
    // read_controls runs.
    PerButton<int> buttons;
    PerDirection<int> dirs;
    for (LogicalButton b : all_buttons)
        buttons[b] = dialog_list(control_of(&key_button[b]))->selected_value();
    for (Direction d : all_directions)
        dirs[d] = dialog_list(control_of(&key_dir[d]))->selected_value();
    std::string text;
    for (const std::string& paragraph : how_to_play(buttons, dirs))
        text += (text.empty() ? "" : "\n") + paragraph;
    set_panel_text(dialog_control(ControlHowToPlay), text);
}

int dialog_pad_test() {
    if (!dialog_pads.isOpen()) return 0;
    // Read before sampling, so the test runs on the bindings shown now and on a Max raised in the
    // last tick.
    read_pad_controls();
    sample_input();
    // The last match wins, so a direction takes the focus over a button pressed in the same tick.
    int focus = 0;
    for (LogicalButton b : all_buttons)
        if (input_state.pressed[b]) focus = control_of(&pad_button[b]);
    for (Direction d : all_directions)
        if (input_state.dirPressed[d]) focus = control_of(&pad_dir[d]);
    raise_max(pad_axisxid, &pad_maxx);
    raise_max(pad_axisyid, &pad_maxy);
    return focus;
}
