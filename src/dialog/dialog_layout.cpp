/*
 * Builds the configuration dialog from tables laid out in dialog units and finds its controls
 * again by id. build_config_window makes the window, then add_control turns each table row into an
 * FLTK widget inside it, converting units to pixels and storing the row's id in the widget's
 * argument. The callbacks pass what the user does to the handlers declared in dialog_local.h.
 * dialog_control searches the current window for an id, so a control can be looked up from the
 * moment it is added until destroy_config_window runs.
 */
#include "dialog/dialog_local.h"

#include "settings/settings.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

namespace {

// 9-point type is 12 pixels; DejaVu Sans needs two pixels per dialog unit across for the
// longest labels to fit their boxes.
constexpr int text_size = 12;
constexpr int units_per_list = 12; // a closed drop-down list is one text line tall

// A frame with its title set into the top line.
class GroupFrame : public Fl_Box {
  public:
    GroupFrame(int x, int y, int w, int h, const char* title) : Fl_Box(x, y, w, h, title) {
        align(FL_ALIGN_INSIDE); // this draw() shows the title, not FLTK's outside label
    }

  protected:
    // The frame's top edge sits half a text line below y(), so the title is centred on it. The
    // strip painted before the text, two pixels wider at either end, keeps the edge from running
    // through the letters.
    void draw() override {
        fl_font(labelfont(), labelsize());
        int top = y() + fl_height() / 2;
        fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), y() + h() - top, color());
        int left = x() + dialog_px_x(4);
        int width = static_cast<int>(fl_width(label()) + 0.5);
        fl_color(color());
        fl_rectf(left - 2, y(), width + 4, fl_height());
        fl_color(labelcolor());
        fl_draw(label(), left, y() + fl_height() - fl_descent());
    }
};

enum class Control { DefaultButton, Button, Text, RightText, CheckBox, Group, Edit, List, Panel };

// One control to create. FLTK keeps a label's pointer and does not copy the text, so text must
// outlive the widget, as string literals do; it is null for edits, lists and the panel.
struct ControlDef {
    int id; // 0: a label or frame nothing refers to
    Control type;
    const char* text;
    int x, y, w, h; // dialog units
};

// Tab order is the order of creation: top row, screen mode, then the two binding columns.
constexpr ControlDef head_controls[] = {
    {1, Control::DefaultButton, "Play", 265, 5, 50, 14},
    {2, Control::Button, "Die", 265, 22, 50, 14},
    {0, Control::Text, "vorkane configure", 5, 7, 54, 8},
    {ControlSkip, Control::CheckBox, "Don't ask next (Always ask with Shift)", 65, 7, 129, 10},
    {0, Control::Group, "Screen resolution", 5, 20, 175, 30},
    {ControlScreenWidth, Control::Edit, nullptr, 10, 30, 20, 14},
    {0, Control::Text, "x", 35, 35, 8, 8},
    {ControlScreenHeight, Control::Edit, nullptr, 45, 30, 20, 14},
    {0, Control::Text, "x", 70, 35, 8, 8},
    {ControlScreenBpp, Control::Edit, nullptr, 80, 30, 20, 14},
    {0, Control::Text, "bpp", 105, 35, 11, 8},
    {ControlFullscreen, Control::CheckBox, "Fullscreen", 125, 32, 46, 10},
    {0, Control::Text, "Monitor modes:", 185, 21, 75, 8},
    {ControlScreenModes, Control::List, nullptr, 185, 32, 75, units_per_list},
    {0, Control::Group, "Keybind (Keyboard)", 5, 55, 110, 165},
    {0, Control::Group, "Keybind (Game Pad)", 120, 55, 195, 180},
    {0, Control::Text, "Pad:", 125, 68, 45, 8},
    {ControlPad, Control::List, nullptr, 175, 65, 135, units_per_list},
};

struct BindingRow {
    const char* label;
    int keyId, keyY;
    int padId, padY;
};

constexpr BindingRow binding_rows[] = {
    {"Mark/Unmark:", ControlKeyMark, 65, ControlPadMark, 85},
    {"Advantage:", ControlKeyAdvantage, 79, ControlPadAdvantage, 99},
    {"FastForward:", ControlKeyFastForward, 93, ControlPadFastForward, 113},
    {"Special:", ControlKeySpecial, 107, ControlPadSpecial, 127},
    {"Pause:", ControlKeyPause, 121, ControlPadPause, 141},
    {"Interrupt:", ControlKeyInterrupt, 135, ControlPadInterrupt, 155},
    {"Up:", ControlKeyUp, 155, ControlPadUp, 175},
    {"Down:", ControlKeyDown, 169, ControlPadDown, 189},
    {"Left:", ControlKeyLeft, 183, ControlPadLeft, 203},
    {"Right:", ControlKeyRight, 197, ControlPadRight, 217},
};

constexpr ControlDef axis_controls[] = {
    {0, Control::Text, "POV Hat:", 225, 134, 35, 8},
    {ControlPovHat, Control::List, nullptr, 260, 130, 48, units_per_list},
    {0, Control::Text, "Axis X:", 225, 148, 35, 8},
    {ControlAxisX, Control::List, nullptr, 260, 144, 48, units_per_list},
    {0, Control::Text, "Thresh:", 245, 162, 25, 8},
    {ControlThreshX, Control::Edit, nullptr, 270, 158, 25, 14},
    {0, Control::Text, "Max:", 250, 175, 20, 8},
    {ControlMaxX, Control::Edit, nullptr, 270, 173, 25, 14},
    {0, Control::Text, "Axis Y:", 225, 191, 35, 8},
    {ControlAxisY, Control::List, nullptr, 260, 188, 48, units_per_list},
    {0, Control::Text, "Thresh:", 245, 205, 25, 8},
    {ControlThreshY, Control::Edit, nullptr, 270, 202, 25, 14},
    {0, Control::Text, "Max:", 250, 218, 20, 8},
    {ControlMaxY, Control::Edit, nullptr, 270, 217, 25, 14},
};

// Below the bindings, the dialog's own addition: the text a newcomer reads first.
constexpr ControlDef help_controls[] = {
    {0, Control::Group, "How to play", 5, 240, 310, 150},
    {ControlHowToPlay, Control::Panel, nullptr, 10, 251, 300, 134},
};
constexpr int dialog_height = 395; // units, the bindings' 239 and the help below

void on_play(Fl_Widget*, void*) {
    dialog_play();
}
void on_die(Fl_Widget*, void*) {
    dialog_die();
}
void on_pad_changed(Fl_Widget*, void*) {
    dialog_pad_changed();
}
void on_mode_chosen(Fl_Widget*, void*) {
    dialog_mode_chosen();
}
void on_key_changed(Fl_Widget*, void*) {
    dialog_keys_changed();
}

// Must run between the window's construction and its end(), because FLTK puts a new widget into
// the group being filled at the time. That group then owns the widget.
void add_control(const ControlDef& def) {
    int x = dialog_px_x(def.x), y = dialog_px_y(def.y);
    // Sizes are differences of converted edges, not converted sizes, so controls that meet in
    // units also meet in pixels. "Play" at y 5 with height 14 runs from 9 to 33, 24 pixels, though
    // 14 units alone convert to 25.
    int w = dialog_px_x(def.x + def.w) - x, h = dialog_px_y(def.y + def.h) - y;
    Fl_Widget* widget = nullptr;
    switch (def.type) {
    case Control::DefaultButton:
        widget = new Fl_Return_Button(x, y, w, h, def.text);
        widget->callback(on_play);
        break;
    case Control::Button:
        widget = new Fl_Button(x, y, w, h, def.text);
        // The type decides the callback, so another plain button would also act as "Die" unless
        // given its own afterwards.
        widget->callback(on_die);
        break;
    case Control::Text:
    case Control::RightText:
        widget = new Fl_Box(x, y, w, h, def.text);
        widget->align(FL_ALIGN_INSIDE |
                      (def.type == Control::Text ? FL_ALIGN_LEFT : FL_ALIGN_RIGHT));
        break;
    case Control::CheckBox:
        widget = new Fl_Check_Button(x, y, w, h, def.text);
        break;
    case Control::Group:
        widget = new GroupFrame(x, y, w, h, def.text);
        break;
    case Control::Edit:
        widget = new NumberEdit(x, y, w, h, text_size);
        break;
    case Control::List: {
        ListBox* list = new ListBox(x, y, w, h);
        list->textsize(text_size);
        widget = list;
        break;
    }
    case Control::Panel:
        widget = new_text_panel(x, y, w, h, text_size);
        break;
    }
    widget->labelsize(text_size);
    // dialog_control finds the widget by this value. FLTK keeps it in the same place as a
    // callback's user data, so setting a callback together with data would overwrite the id.
    widget->argument(def.id);
}

} // namespace

int dialog_px_x(int units) {
    return units * 2;
}

// Adding 2 before dividing by 4 rounds halves up for units of 0 or more: 14 units are 24.5 pixels
// and give 100 / 4 = 25.
int dialog_px_y(int units) {
    return (units * 7 + 2) / 4; // 1.75 pixels a unit, rounded
}

void build_config_window() {
    destroy_config_window();
    config_dialog.window =
        new DialogWindow(dialog_px_x(319), dialog_px_y(dialog_height), "vorkane configure");
    config_dialog.window->callback(on_die); // the close box and Escape
    // Counts as "Die" until dialog_play ends the dialog with 0.
    config_dialog.result = 1;
    for (const ControlDef& def : head_controls)
        add_control(def);
    for (bool pad : {false, true}) {
        for (const BindingRow& row : binding_rows) {
            int labelX = pad ? 125 : 10, listX = pad ? 175 : 60;
            int id = pad ? row.padId : row.keyId, y = pad ? row.padY : row.keyY;
            add_control({0, Control::RightText, row.label, labelX, y + 3, 45, 8});
            add_control({id, Control::List, nullptr, listX, y, 48, units_per_list});
            // A pad list needs no callback here: dialog_pad_test reads those lists back at each
            // tick while a pad is open.
            if (!pad) dialog_control(id)->callback(on_key_changed);
        }
    }
    for (const ControlDef& def : axis_controls)
        add_control(def);
    for (const ControlDef& def : help_controls)
        add_control(def);
    dialog_control(ControlPad)->callback(on_pad_changed);
    dialog_control(ControlScreenModes)->callback(on_mode_chosen);
    config_dialog.window->end();
}

// Deleting the window deletes its controls too, so pointers from dialog_control die with it. The
// null makes later lookups return null and a repeated call harmless.
void destroy_config_window() {
    delete config_dialog.window;
    config_dialog.window = nullptr;
}

// Labels and frames carry 0, so 0 is refused instead of matching the first of them.
Fl_Widget* dialog_control(int id) {
    DialogWindow* window = config_dialog.window;
    if (!window || id == 0) return nullptr;
    for (int i = 0; i < window->children(); ++i)
        if (window->child(i)->argument() == id) return window->child(i);
    return nullptr;
}

// Null when the id is not found or belongs to another kind of widget. The logic relies on getting
// the right type, so a setting's kind and controlId must agree with the tables above.
ListBox* dialog_list(int id) {
    return dynamic_cast<ListBox*>(dialog_control(id));
}

NumberEdit* dialog_edit(int id) {
    return dynamic_cast<NumberEdit*>(dialog_control(id));
}

Fl_Check_Button* dialog_check(int id) {
    return dynamic_cast<Fl_Check_Button*>(dialog_control(id));
}
