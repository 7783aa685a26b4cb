// The configuration dialog's internals: its widgets, the pad seam, and the logic that fills,
// refreshes and reads back the controls. The logic runs on real FLTK widgets that need not be
// shown, so tests drive it without a display.
#pragma once

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>

#include "desktop/desktop.h"

#include <string>
#include <vector>

// A drop-down list whose entries keep the order they were given in and carry an item value
// besides their text. Texts are shown as they are: no menu paths, shortcuts or symbols.
class ListBox : public Fl_Choice {
  public:
    struct Entry {
        std::string text;
        int value;
    };
    ListBox(int x, int y, int w, int h);
    // Replaces every entry; the first one is selected, or nothing when there is none.
    void set_entries(std::vector<Entry> entries);
    // Selects the first entry carrying this value; with none, nothing is selected.
    bool select_value(int value);
    // The item value of the selected entry, -1 when nothing is selected.
    int selected_value() const;
    int entry_count() const { return static_cast<int>(entries_.size()); }
    const std::string& entry_text(int index) const { return entries_[index].text; }

  private:
    std::vector<Entry> entries_;
    std::vector<Fl_Menu_Item> items_; // FLTK's view of entries_, ended by an empty item
};

// A single-line edit that takes digits only and shows its text right-aligned.
class NumberEdit : public Fl_Input {
  public:
    NumberEdit(int x, int y, int w, int h, int textSize);
    int handle(int event) override;
    void set_number(int number);
    void set_unsigned(unsigned number);
    // The text as a signed 32-bit integer; 0 when it is not one.
    int number() const;

  protected:
    void draw() override;

  private:
    // Sets the type size at which the whole value fits, the dialog's own where it can be,
    // and gives the blank pixels left of the text that push it to the right edge.
    int fit_text();

    int fullTextSize_; // the dialog's type size
};

// Read-only text, wrapped at the panel's width.
Fl_Widget* new_text_panel(int x, int y, int w, int h, int textSize);
void set_panel_text(Fl_Widget* panel, const std::string& text);
std::string panel_text(Fl_Widget* panel);

// The top-level window: it opens with no control focused, as Tab or a click brings one in.
class DialogWindow : public Fl_Double_Window {
  public:
    DialogWindow(int w, int h, const char* caption);
    int handle(int event) override;

  private:
    bool controlFocused_ = false; // a control has had the focus since the window opened
};

// The game pads as the dialog sees them. The program's go to SDL and keep the handle in
// joystick; tests play pads that are not there.
struct DialogPads {
    int (*count)();
    const char* (*name)(int index);
    bool (*open)(int index); // false when the pad cannot be opened
    void (*close)();         // closes the open pad, if any
    bool (*isOpen)();
    int (*buttons)(); // counts of the open pad
    int (*hats)();
    int (*axes)();
};
extern DialogPads dialog_pads;

struct ConfigDialog {
    DialogWindow* window; // null while no dialog is built
    int result;           // 0 "Play", 1 "Die"
    int absentPad;        // the pad chosen before, not attached now: kept unless another is picked
};
extern ConfigDialog config_dialog;

// Dialog units to pixels: one scale across, one down, fitted to 9-point DejaVu Sans.
int dialog_px_x(int units);
int dialog_px_y(int units);

// Builds the hidden window with every control, wired to the handlers below. A built window is
// replaced.
void build_config_window();
void destroy_config_window();

// The control with this id, or null.
Fl_Widget* dialog_control(int id);
ListBox* dialog_list(int id);
NumberEdit* dialog_edit(int id);

// Controls no setting is shown in: the monitor's sizes, a choice of which fills the width and
// height, and the "How to play" text for the keys chosen.
constexpr int ControlScreenModes = 1037;
constexpr int ControlHowToPlay = 1038;
Fl_Check_Button* dialog_check(int id);

void fill_general_controls();
void refresh_pad_controls();
void read_controls();

// Says why "Play" did not close the dialog: a message box over it in the program; tests listen.
extern void (*dialog_refusal)(const char* text);
constexpr const char* size_refused_text =
    "The screen's width and height must be whole numbers of pixels above 0.";

// The smallest window the game opens; none may be larger than the screen either.
constexpr int smallest_width = 320, smallest_height = 240;
// Why "Play" refuses a window of width x height on a screen of that size (0 x 0: unknown), ""
// when it does not.
std::string size_refusal(int width, int height, DesktopSize screen);

// The monitor's modes; SDL's list in the program, none in tests unless they give some.
extern std::vector<DesktopSize> (*dialog_monitor_modes)();
// The sizes the list offers, largest first, none twice, each within the limits: the monitor's
// modes, the screen's own size and the usual sizes of screens.
std::vector<DesktopSize> offered_sizes(const std::vector<DesktopSize>& monitor, DesktopSize screen);

// The dialog's messages.
void dialog_init();
void dialog_play();
void dialog_die();
void dialog_pad_changed();
// A size chosen from the monitor's list: the width and height edits take it.
void dialog_mode_chosen();
// A key list changed, or the dialog opened: the "How to play" text names the keys shown.
void dialog_keys_changed();
// One tick of the live pad test; the id of the pad list to focus, or 0 for none.
int dialog_pad_test();
