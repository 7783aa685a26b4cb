// The configuration dialog on real, never shown FLTK widgets: filling the controls from the
// settings, reading them back, the change of pad and the live pad test, with pads played
// through the seams.
#include "input/input.h"
#include "dialog/dialog_local.h"
#include "settings/settings.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What a pretend pad reports about itself. A pad with opens false is listed by name but fails when
// the dialog tries to open it.
struct FakePad {
    std::string name;
    int buttons, hats, axes;
    bool opens;
};

// The pads plugged in, the one open, and what is being pressed on it.
struct PadBench {
    std::vector<FakePad> pads;
    // Index into pads, or -1 while none is open.
    int open = -1;
    bool button[32] = {};
    int hat = 0;
    int axis[4] = {};
    int opens = 0; // successful opens, to tell which pad the dialog asked for
};
// Global because the seams below are lambdas without captures and have nowhere else to keep their
// state.
PadBench bench;
// What the dialog told the player when it refused "Play".
std::vector<std::string> refusals;

// Valid only while a pad is open: with open at -1 the index would be out of range.
const FakePad& open_pad() {
    return bench.pads[bench.open];
}

// The entries are matched to DialogPads by position: count, name, open, close, whether one is
// open, then the open pad's buttons, hats and axes.
const DialogPads fake_pads = {
    [] { return static_cast<int>(bench.pads.size()); },
    [](int i) { return bench.pads[i].name.c_str(); },
    [](int i) {
        // A failed open changes nothing on the bench, so neither the open pad nor the count of
        // opens moves.
        if (!bench.pads[i].opens) return false;
        bench.open = i;
        ++bench.opens;
        return true;
    },
    [] { bench.open = -1; },
    [] { return bench.open >= 0; },
    [] { return open_pad().buttons; },
    [] { return open_pad().hats; },
    [] { return open_pad().axes; },
};

// Inputs the open pad does not have read as released or centred, whatever the bench holds, so a
// binding beyond the pad's buttons cannot fire by accident.
const InputDevices fake_devices = {
    [](int) { return false; }, // no window yet: every key reads released
    [] { return bench.open >= 0; },
    [] {},
    [](int b) { return b < open_pad().buttons && bench.button[b]; },
    [](int h) { return h < open_pad().hats ? bench.hat : 0; },
    [](int a) { return a < open_pad().axes ? bench.axis[a] : 0; },
};

// Twelve buttons, one hat and two axes: enough for the default bindings the tests look at, up to
// Pause on button 11.
const FakePad twelve_button_pad = {"Pad", 12, 1, 2, true};

// Runs the dialog against the fake pads with settings at their defaults. SetUp builds the window
// but does not fill it: a test first sets up the bench and the settings, then calls dialog_init,
// then works the controls and reads the settings back after Play.
class ConfigDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings are globals reached through the table, so without this a test would start
        // from what the last one stored.
        for (SettingDef& row : setting_defs)
            *row.value = row.defaultValue;
        bench = PadBench{};
        // The seams are globals too; the real ones are kept here for TearDown to put back.
        savedPads = dialog_pads;
        savedDevices = input_devices;
        savedRefusal = dialog_refusal;
        dialog_pads = fake_pads;
        input_devices = fake_devices;
        input_state = InputState{};
        refusals.clear();
        // Collects the refusals in place of showing them, so that Play can be refused without a
        // message box waiting for an answer.
        dialog_refusal = [](const char* text) { refusals.push_back(text); };
        build_config_window();
    }
    void TearDown() override {
        // The window goes while the fakes are still in place, so that nothing done on closing can
        // reach a real pad.
        destroy_config_window();
        dialog_pads = savedPads;
        input_devices = savedDevices;
        dialog_refusal = savedRefusal;
    }

    // Values the defaults never have, so a read-back that should not happen shows.
    void set_pad_bindings_to_markers() {
        // Gives each control its own number, so that two bindings swapped on the way through the
        // dialog would show as well.
        for (LogicalButton b : all_buttons)
            pad_button[b] = 20 + control_number(b);
        for (Direction d : all_directions)
            pad_dir[d] = 30 + control_number(d);
        pad_povid = 7, pad_axisxid = 8, pad_axisyid = 9;
        pad_threshx = 111, pad_threshy = 222, pad_maxx = 333, pad_maxy = 444;
    }
    // Takes the values in table order, so two calls can be compared directly. It relies on the pad
    // kinds standing from PadButton onwards in SettingKind.
    std::vector<int> pad_bindings() {
        std::vector<int> values;
        for (const SettingDef& row : setting_defs)
            if (row.kind >= SettingKind::PadButton) values.push_back(*row.value);
        return values;
    }
    std::vector<std::string> texts(int id) {
        std::vector<std::string> result;
        ListBox* list = dialog_list(id);
        for (int i = 0; i < list->entry_count(); ++i)
            result.push_back(list->entry_text(i));
        return result;
    }
    // The text of the selected entry, "" when nothing is selected.
    std::string shown(int id) {
        ListBox* list = dialog_list(id);
        // An index below 0 means no selection, which must be caught before asking for the entry's
        // text.
        return list->value() < 0 ? "" : list->entry_text(list->value());
    }
    // Chooses an entry by its text and then runs the list's callback, as a choice made by the
    // player would. If two entries share a text, the last one is taken.
    void pick(int id, const char* text) {
        ListBox* list = dialog_list(id);
        for (int i = 0; i < list->entry_count(); ++i)
            if (list->entry_text(i) == text) list->value(i);
        // A text that is not listed fails here and the callback is not run. The assertion leaves
        // this helper alone; the calling test goes on.
        ASSERT_EQ(shown(id), text);
        list->do_callback();
    }

    DialogPads savedPads;
    InputDevices savedDevices;
    void (*savedRefusal)(const char*);
};

// Needs the same order of SettingKind as pad_bindings: number settings of the pad count as pad
// rows, the screen's number settings do not.
bool is_pad_row(const SettingDef& row) {
    return row.kind >= SettingKind::PadButton;
}

TEST_F(ConfigDialog, EverySettingHasAControlOfItsKindInsideTheWindow) {
    DialogWindow* window = config_dialog.window;
    EXPECT_STREQ(window->label(), "vorkane configure");
    for (const SettingDef& row : setting_defs) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        Fl_Widget* control = dialog_control(row.controlId);
        switch (row.kind) {
        case SettingKind::Stored:
        case SettingKind::LoadOnly:
            // Settings that have no place in the dialog carry control id 0. The continue belongs
            // to the loop, so the position checks after the switch are skipped for them.
            EXPECT_EQ(row.controlId, 0);
            continue;
        case SettingKind::Number:
        case SettingKind::PadNumber:
            EXPECT_NE(dialog_edit(row.controlId), nullptr);
            break;
        case SettingKind::Check:
            EXPECT_NE(dialog_check(row.controlId), nullptr);
            break;
        // The remaining kinds, such as keys and pad bindings, are picked from lists.
        default:
            EXPECT_NE(dialog_list(row.controlId), nullptr);
            break;
        }
        ASSERT_NE(control, nullptr);
        EXPECT_GE(control->x(), 0);
        EXPECT_GE(control->y(), 0);
        EXPECT_LE(control->x() + control->w(), window->w());
        EXPECT_LE(control->y() + control->h(), window->h());
    }
    // A return button is FLTK's button that Enter also presses, so the cast shows that Enter
    // plays.
    EXPECT_NE(dynamic_cast<Fl_Return_Button*>(dialog_control(1)), nullptr) << "Play: Enter";
    EXPECT_STREQ(dialog_control(1)->label(), "Play");
    EXPECT_STREQ(dialog_control(2)->label(), "Die");
}

TEST_F(ConfigDialog, ControlsThatTakeInputDoNotOverlap) {
    DialogWindow* window = config_dialog.window;
    std::vector<Fl_Widget*> inputs;
    // A widget's argument holds its control id; labels and boxes have 0 and may lie under or
    // around the others.
    for (int i = 0; i < window->children(); ++i)
        if (window->child(i)->argument() != 0) inputs.push_back(window->child(i));
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (size_t j = i + 1; j < inputs.size(); ++j) {
            Fl_Widget *a = inputs[i], *b = inputs[j];
            // Two rectangles are apart when one ends at or before the start of the other in x or
            // in y. Touching edges are allowed.
            bool apart = a->x() + a->w() <= b->x() || b->x() + b->w() <= a->x() ||
                         a->y() + a->h() <= b->y() || b->y() + b->h() <= a->y();
            EXPECT_TRUE(apart) << a->argument() << " and " << b->argument();
        }
    }
}

TEST_F(ConfigDialog, KeyListsHoldEveryKeyNameInTableOrderWithItsCode) {
    dialog_init();
    for (const SettingDef& row : setting_defs) {
        if (row.kind != SettingKind::Key) continue;
        ListBox* list = dialog_list(row.controlId);
        // The count has to match exactly: "(None)" is itself a row of the key table, so the dialog
        // adds no entry of its own.
        ASSERT_EQ(list->entry_count(), key_name_count);
        for (int i = 0; i < key_name_count; ++i) {
            ASSERT_EQ(list->entry_text(i), key_names[i].name) << row.key << " entry " << i;
            // Each entry is selected in turn, because the code can be read back only through the
            // selection.
            list->value(i);
            ASSERT_EQ(list->selected_value(), key_names[i].code) << row.key << " entry " << i;
        }
    }
}

TEST_F(ConfigDialog, FillingShowsTheSettingsAndPlayStoresWhatIsShown) {
    scr_width = 1024, scr_height = 768, scr_fullscr = 1, cfg_skip = 1;
    // -1 is the code for no key and must show as "(None)".
    key_button[LogicalButton::Mark] = -1;
    dialog_init();
    EXPECT_STREQ(dialog_edit(1003)->value(), "1024");
    EXPECT_STREQ(dialog_edit(1004)->value(), "768");
    EXPECT_EQ(dialog_check(1031)->value(), 1);
    EXPECT_EQ(dialog_check(1014)->value(), 1);
    EXPECT_EQ(shown(1006), "(None)");
    EXPECT_EQ(shown(1007), "LShift");
    EXPECT_EQ(shown(1013), "Right");

    // Edits below change the controls and leave the settings alone until Play reads them back.
    dialog_edit(1003)->value("800");
    dialog_check(1014)->value(0);
    pick(1009, "F15");
    dialog_control(1)->do_callback(); // "Play"
    EXPECT_EQ(config_dialog.result, 0);
    EXPECT_EQ(scr_width, 800);
    EXPECT_EQ(scr_height, 768);
    EXPECT_EQ(scr_fullscr, 1);
    EXPECT_EQ(cfg_skip, 0);
    EXPECT_EQ(key_button[LogicalButton::Mark], -1);
    // "F15" was picked for control 1009, and its code in the key table is 296.
    EXPECT_EQ(key_button[LogicalButton::Special], 296);
    // An untouched list gives back the code it was filled from.
    EXPECT_EQ(key_dir[Direction::Left], 276);
}

// A size the game cannot open a window of keeps the dialog open and says why; the settings
// stay as they were until a usable one is given.
TEST_F(ConfigDialog, PlayRefusesAScreenSizeOfNoPixels) {
    // An empty text, letters and a number too large for an int are read as 0, so they are refused
    // together with 0 itself and a negative size.
    const struct {
        int control;
        const char* text;
    } cases[] = {{1003, ""}, {1003, "0"}, {1004, "-480"}, {1004, "abc"}, {1003, "99999999999"}};
    dialog_init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        refusals.clear();
        // -1 stands for a dialog that is still open; Play sets 0 and Die sets 1, so a refusal must
        // leave it as it is.
        config_dialog.result = -1;
        dialog_edit(c.control)->value(c.text);
        dialog_play();
        EXPECT_EQ(refusals, std::vector<std::string>{size_refused_text});
        EXPECT_EQ(config_dialog.result, -1);
        EXPECT_EQ(scr_width, 640);
        EXPECT_EQ(scr_height, 480);
        // Puts the usable number back, so the next case has just one bad edit.
        dialog_edit(c.control)->value(c.control == 1003 ? "640" : "480");
    }
    refusals.clear();
    // The same dialog accepts a usable size after the refusals: 320 wide with the height still
    // 480.
    dialog_edit(1003)->value("320");
    dialog_play();
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(config_dialog.result, 0);
    EXPECT_EQ(scr_width, 320);
}

// Under 320 x 240, or larger than the screen, is refused as a size of no pixels is, with its
// own message; a screen of unknown size limits nothing above.
TEST_F(ConfigDialog, PlayRefusesASizeUnderTheSmallestOrBeyondTheScreen) {
    const DesktopSize savedScreen = desktop_size;
    const std::string small = "The screen's size must be at least 320 x 240 pixels.";
    const std::string large = "The screen's size must fit the screen, 1024 x 768 pixels.";
    // The cases sit on both sides of each limit: 319 is refused and 320 accepted, 1024 accepted
    // and 1025 refused. With the screen at {0, 0} a size of 5000 x 4000 passes, yet 319 is still
    // too narrow.
    const struct {
        DesktopSize screen;
        const char *width, *height;
        std::string refusal; // "" when Play goes ahead
    } cases[] = {
        {{1024, 768}, "319", "240", small},  {{1024, 768}, "320", "239", small},
        {{1024, 768}, "1025", "768", large}, {{1024, 768}, "1024", "769", large},
        {{1024, 768}, "320", "240", ""},     {{1024, 768}, "1024", "768", ""},
        {{0, 0}, "5000", "4000", ""},        {{0, 0}, "319", "4000", small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // An accepted case has stored its size, so the defaults are put back before the next; the
        // refusal checks below expect 640 x 480.
        for (SettingDef& row : setting_defs)
            *row.value = row.defaultValue;
        // Set before the window is built and filled, so that the whole case sees the same screen.
        desktop_size = c.screen;
        build_config_window();
        dialog_init();
        refusals.clear();
        config_dialog.result = -1;
        dialog_edit(ControlScreenWidth)->value(c.width);
        dialog_edit(ControlScreenHeight)->value(c.height);
        dialog_play();
        if (c.refusal.empty()) {
            EXPECT_TRUE(refusals.empty());
            EXPECT_EQ(config_dialog.result, 0);
            EXPECT_EQ(scr_width, std::atoi(c.width));
        } else {
            EXPECT_EQ(refusals, std::vector<std::string>{c.refusal});
            EXPECT_EQ(config_dialog.result, -1);
            EXPECT_EQ(scr_width, 640);
            EXPECT_EQ(scr_height, 480);
        }
    }
    // TearDown does not restore this global. The checks above are EXPECTs, so a failed one still
    // reaches this line.
    desktop_size = savedScreen;
}

TEST_F(ConfigDialog, OffersTheMonitorsModesAndTheUsualSizesThatFit) {
    using Sizes = std::vector<DesktopSize>;
    // Joins the sizes into one text, so order, repeats and missing sizes show in a single
    // comparison.
    auto text = [](const Sizes& sizes) {
        std::string all;
        for (DesktopSize s : sizes)
            all += std::to_string(s.width) + "x" + std::to_string(s.height) + " ";
        return all;
    };
    // The result runs from the largest size down. In the second case the doubled 1024 x 768
    // appears once, 720 x 400 comes from the monitor's list alone, and 320 x 200 is left out. In
    // the third both monitor modes go beyond 1280 x 720 in one direction or both, and 1024 x 768
    // is missing because 768 is more than 720.
    const struct {
        Sizes monitor;
        DesktopSize screen;
        std::string offered;
    } cases[] = {
        {{}, {1024, 768}, "1024x768 800x600 640x480 "},
        {{{1024, 768}, {720, 400}, {1024, 768}, {320, 200}},
         {1024, 768},
         "1024x768 800x600 720x400 640x480 "},
        {{{2000, 100}, {5000, 3000}}, {1280, 720}, "1280x720 800x600 640x480 "},
        {{{1000, 700}}, {1000, 700}, "1000x700 800x600 640x480 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(offered_sizes(c.monitor, c.screen)), c.offered);
    // With the screen unknown, every usual size is offered.
    EXPECT_EQ(offered_sizes({}, {0, 0}).size(), 17u);
}

TEST_F(ConfigDialog, AModeChosenFillsTheSizeAndTheLoadedSizeIsShownChosen) {
    const DesktopSize savedScreen = desktop_size;
    auto* savedModes = dialog_monitor_modes;
    desktop_size = {1280, 1024};
    dialog_monitor_modes = [] { return std::vector<DesktopSize>{{1280, 1024}, {1152, 864}}; };
    scr_width = 800, scr_height = 600;
    dialog_init();
    // The monitor does not list 800 x 600; it is one of the usual sizes and fits the screen, so
    // the loaded size can be shown as chosen.
    EXPECT_EQ(shown(ControlScreenModes), "800 x 600");
    // Choosing a mode writes its two numbers into the edits, and Play then reads the size from the
    // edits.
    pick(ControlScreenModes, "1152 x 864");
    EXPECT_EQ(dialog_edit(ControlScreenWidth)->number(), 1152);
    EXPECT_EQ(dialog_edit(ControlScreenHeight)->number(), 864);
    dialog_play();
    EXPECT_EQ(scr_width, 1152);
    EXPECT_EQ(scr_height, 864);
    // Only the width changes here; the height is still the 864 stored by Play. No mode matches the
    // pair, so the list must show nothing rather than a near size.
    scr_width = 700;
    dialog_init();
    EXPECT_EQ(shown(ControlScreenModes), "") << "no listed size is 700 x 864";
    desktop_size = savedScreen;
    dialog_monitor_modes = savedModes;
}

// The text names the keys the lists show, as they change, before anything is stored.
TEST_F(ConfigDialog, HowToPlayNamesTheKeysShown) {
    dialog_init();
    // Reads the panel again at each call, so the checks after a pick see the text as renewed by
    // the list's callback.
    auto text = [] { return panel_text(dialog_control(ControlHowToPlay)); };
    EXPECT_NE(text().find("Space is Mark"), std::string::npos) << text();
    EXPECT_NE(text().find("On the title screen Space starts a game"), std::string::npos);
    pick(ControlKeyMark, "Return");
    pick(ControlKeyLeft, "A");
    EXPECT_NE(text().find("Return is Mark"), std::string::npos) << text();
    EXPECT_NE(text().find("On the title screen Return starts a game"), std::string::npos);
    EXPECT_NE(text().find("Up, Down, A and Right walk"), std::string::npos);
    // 32 is the code of Space, the key set before "Return" was picked.
    EXPECT_EQ(key_button[LogicalButton::Mark], 32) << "nothing is stored before Play";
}

TEST_F(ConfigDialog, TextsThatAreNoNumberAreStoredAsZero) {
    // The limits are those of a 32-bit int: 2147483647 is kept and one more gives 0, not a wrapped
    // or cut value. One stray character spoils the whole text, so "12a" is 0 and not 12, while
    // leading zeros do no harm.
    const struct {
        const char* text;
        int stored;
    } cases[] = {
        {"", 0},           {"12a", 0},         {"2147483647", 2147483647},
        {"2147483648", 0}, {"99999999999", 0}, {"-2147483648", -2147483648},
        {"-", 0},          {"007", 7},
    };
    dialog_init();
    for (const auto& c : cases) {
        // Setting the value directly goes round the filter for typed text, which is how "12a" gets
        // into the edit. Play accepts 0 and negative numbers here, unlike in the screen's size.
        dialog_edit(1005)->value(c.text);
        dialog_play();
        EXPECT_EQ(scr_bpp, c.stored) << '"' << c.text << '"';
    }
}

TEST_F(ConfigDialog, AKeyCodeWithoutANameShowsNothingAndIsStoredAsNone) {
    key_button[LogicalButton::Pause] = 37;     // '%' has no row
    key_dir[Direction::Up] = 'A';              // upper-case codes have none either
    key_button[LogicalButton::Interrupt] = 97; // "A" carries the lower-case code
    dialog_init();
    // An unknown code selects no entry at all, which differs from selecting "(None)", although
    // both are stored as -1.
    EXPECT_EQ(dialog_list(1032)->value(), -1);
    EXPECT_EQ(shown(1010), "");
    EXPECT_EQ(shown(1035), "A");
    dialog_play();
    // The code 37 is lost by opening the dialog and pressing Play, since a list can give back only
    // codes that it holds.
    EXPECT_EQ(key_button[LogicalButton::Pause], -1);
    EXPECT_EQ(key_dir[Direction::Up], -1);
    EXPECT_EQ(key_button[LogicalButton::Interrupt], 97);
}

TEST_F(ConfigDialog, WithoutAPadThePadSideIsEmptyAndDisabledAndPlayKeepsItsBindings) {
    // The markers differ from the defaults, so bindings rewritten from the empty lists would be
    // noticed.
    set_pad_bindings_to_markers();
    std::vector<int> loaded = pad_bindings();
    dialog_init();
    // While the dialog is open, pad_id says which pad is in use, so it is -1 here; the number
    // loaded before, 0, comes back on Play.
    EXPECT_EQ(pad_id, -1);
    EXPECT_EQ(texts(1023), std::vector<std::string>{"(None)"});
    EXPECT_FALSE(dialog_control(1023)->active());
    for (const SettingDef& row : setting_defs) {
        if (!is_pad_row(row)) continue;
        SCOPED_TRACE(row.key);
        EXPECT_FALSE(dialog_control(row.controlId)->active());
        if (row.kind == SettingKind::PadNumber)
            EXPECT_STREQ(dialog_edit(row.controlId)->value(), "");
        else
            EXPECT_EQ(dialog_list(row.controlId)->entry_count(), 0);
    }
    // With no pad open the test finds nothing to focus, and 0 is its answer for that.
    EXPECT_EQ(dialog_pad_test(), 0);
    dialog_play();
    EXPECT_EQ(pad_id, 0) << "the pad chosen before is kept for when it is plugged in";
    EXPECT_EQ(pad_bindings(), loaded);
}

TEST_F(ConfigDialog, APadNumberBeyondThePadsShowsNoneAndIsKeptWithItsBindings) {
    bench.pads = {twelve_button_pad};
    // One pad is plugged in, and its number is 0, so 1 points past the end.
    pad_id = 1;
    set_pad_bindings_to_markers();
    std::vector<int> loaded = pad_bindings();
    dialog_init();
    EXPECT_EQ(pad_id, -1);
    // The dialog must not fall back on the pad that is there: nothing is opened until the player
    // picks one.
    EXPECT_EQ(bench.opens, 0);
    EXPECT_EQ(shown(1023), "(None)");
    EXPECT_TRUE(dialog_control(1023)->active()); // the only way to pick the pad that is there
    EXPECT_FALSE(dialog_control(1015)->active());
    // With a pad plugged in but none open, the lists hold "(None)" and the edits show the loaded
    // numbers; with no pads at all both are empty.
    EXPECT_EQ(texts(1015), std::vector<std::string>{"(None)"});
    EXPECT_STREQ(dialog_edit(1027)->value(), "111");
    dialog_play();
    EXPECT_EQ(pad_id, 1) << "the pad chosen before is kept for when it is plugged in";
    EXPECT_EQ(pad_bindings(), loaded);
    // Picking "(None)" is a choice of none.
    dialog_init();
    // The list already showed "(None)" before the first Play, which kept pad 1. What differs now
    // is that the player picked it, so Play stores -1.
    pick(1023, "(None)");
    dialog_pad_changed();
    dialog_play();
    EXPECT_EQ(pad_id, -1);
}

TEST_F(ConfigDialog, AnOpenPadNumbersItsButtonsHatsAndAxes) {
    // Both pads have the same name, so the list must tell them apart by the value behind the entry
    // and not by its text.
    bench.pads = {{"Left pad", 12, 1, 2, true}, {"Left pad", 4, 0, 6, true}};
    dialog_init();
    EXPECT_EQ(bench.open, 0);
    EXPECT_EQ(texts(1023), (std::vector<std::string>{"(None)", "Left pad", "Left pad"}));
    EXPECT_EQ(shown(1023), "Left pad");
    // The list has "(None)" in front, so pad 0 is entry 1; the selected value is the pad's number,
    // not the entry's index.
    EXPECT_EQ(dialog_list(1023)->selected_value(), 0);
    EXPECT_EQ(texts(1024), (std::vector<std::string>{"(None)", "0"}));
    EXPECT_EQ(texts(1025), (std::vector<std::string>{"(None)", "0", "1"}));
    std::vector<std::string> buttons = {"(None)"};
    // Buttons are numbered from 0, so twelve give "0" to "11" after "(None)".
    for (int i = 0; i < 12; ++i)
        buttons.push_back(std::to_string(i));
    EXPECT_EQ(texts(1034), buttons);
    EXPECT_EQ(shown(1034), "11"); // Pause
    EXPECT_EQ(shown(1016), "0");  // Advantage
    EXPECT_EQ(shown(1019), "(None)");
    EXPECT_STREQ(dialog_edit(1029)->value(), "32767");
    for (const SettingDef& row : setting_defs) {
        if (!is_pad_row(row)) continue;
        EXPECT_TRUE(dialog_control(row.controlId)->active()) << row.key;
    }
}

TEST_F(ConfigDialog, AnotherPadKeepsTheBindingsShownAndDropsButtonsItLacks) {
    // The small pad has buttons 0 to 3, no hat and the single axis 0.
    bench.pads = {twelve_button_pad, {"Small pad", 4, 0, 1, true}};
    dialog_init();
    pick(1015, "7"); // Mark, beyond the small pad's buttons
    pick(1017, "2"); // FastForward, within them
    dialog_edit(1028)->value("900");
    pick(1023, "Small pad");
    // The change of pad takes effect at once, without waiting for Play.
    EXPECT_EQ(pad_id, 1);
    EXPECT_EQ(bench.open, 1);
    // The lists are about to be rebuilt for the new pad, which would lose the choices shown, so
    // the bindings are stored first and then looked up again. Button 7 is no longer offered and
    // shows "(None)", while 2 is kept.
    EXPECT_EQ(pad_button[LogicalButton::Mark], 7) << "read under the old pad before the change";
    EXPECT_EQ(shown(1015), "(None)");
    EXPECT_EQ(shown(1017), "2");
    EXPECT_EQ(shown(1026), "(None)"); // Axis Y 1 is gone with one axis
    // Numbers do not depend on what the pad has, so the edit survives the change.
    EXPECT_STREQ(dialog_edit(1028)->value(), "900");
    dialog_play();
    // Play closes the pad that the dialog opened.
    EXPECT_EQ(bench.open, -1);
    EXPECT_EQ(pad_id, 1);
    // What the new pad lacked is stored as none: Mark on 7, Pause on its default 11, and axis 1.
    EXPECT_EQ(pad_button[LogicalButton::Mark], -1);
    EXPECT_EQ(pad_button[LogicalButton::FastForward], 2);
    EXPECT_EQ(pad_button[LogicalButton::Pause], -1);
    EXPECT_EQ(pad_axisyid, -1);
    EXPECT_EQ(pad_threshy, 900);
}

TEST_F(ConfigDialog, ChoosingNoPadDisablesThePadSideAndKeepsWhatItShowed) {
    bench.pads = {twelve_button_pad};
    dialog_init();
    pick(1018, "9");
    pick(1023, "(None)");
    EXPECT_EQ(bench.open, -1);
    // The bindings are disabled, but the pad list stays usable so that a pad can be chosen again.
    EXPECT_FALSE(dialog_control(1018)->active());
    EXPECT_TRUE(dialog_control(1023)->active());
    dialog_play();
    EXPECT_EQ(pad_id, -1);
    // With no pad chosen the bindings are still stored as shown, so the 9 picked before the pad
    // was dropped is not lost.
    EXPECT_EQ(pad_button[LogicalButton::Special], 9);
}

TEST_F(ConfigDialog, APadThatCannotBeOpenedOffersOnlyNone) {
    bench.pads = {{"Broken pad", 12, 1, 2, false}};
    dialog_init();
    // The pad stays the chosen one although opening it failed.
    EXPECT_EQ(pad_id, 0);
    EXPECT_TRUE(dialog_control(1015)->active());
    EXPECT_EQ(texts(1015), std::vector<std::string>{"(None)"});
    EXPECT_EQ(dialog_pad_test(), 0);
    dialog_play();
    // The lists have nothing but "(None)" to offer, so Play stores the bindings as none; numbers
    // such as Max keep their value.
    EXPECT_EQ(pad_button[LogicalButton::Mark], -1);
    EXPECT_EQ(pad_axisxid, -1);
    EXPECT_EQ(pad_maxx, 32767);
}

TEST_F(ConfigDialog, DieReadsNothingBackAndClosesThePad) {
    bench.pads = {twelve_button_pad};
    dialog_init();
    // A width of 1 would be refused by Play. Closing does not look at it and brings no refusal.
    dialog_edit(1003)->value("1");
    pick(1006, "Q");
    pick(1015, "5");
    config_dialog.window->do_callback(); // the close box, and Escape
    EXPECT_EQ(config_dialog.result, 1);
    EXPECT_EQ(bench.open, -1);
    EXPECT_EQ(scr_width, 640);
    EXPECT_EQ(key_button[LogicalButton::Mark], 32);
    // Still the default button 1, although "5" was picked: Die drops the pad choices along with
    // the rest.
    EXPECT_EQ(pad_button[LogicalButton::Mark], 1);
    // A second way of closing, now with the pad already closed, has to give the same result.
    dialog_control(2)->do_callback(); // "Die"
    EXPECT_EQ(config_dialog.result, 1);
}

TEST_F(ConfigDialog, ThePadTestFocusesTheListOfTheLastInputNewlyPressed) {
    bench.pads = {twelve_button_pad};
    dialog_init();
    // -32768 is the lowest reading of a 16-bit axis, the stick fully to the left.
    const int centre = 0, left = -32768;
    // One row is one tick, and the rows build on each other: an input counts when it is down now
    // and was up on the tick before. Advantage on button 0 gives 1016 once and then 0 while held.
    // When several are new in one tick, the last one looked at takes the focus, and directions
    // come after buttons.
    const struct {
        const char* what;
        bool advantage, pause;
        int axisX, hat;
        int focus;
    } ticks[] = {
        {"nothing", false, false, centre, 0, 0},
        {"Advantage pressed", true, false, centre, 0, 1016},
        {"Advantage held", true, false, centre, 0, 0},
        {"stick pushed left", true, false, left, 0, 1021},
        {"stick still left", false, false, left, 0, 0},
        {"Pause and the hat down in one tick: the direction wins", false, true, centre, hat_down,
         1020},
        {"inside the dead zone", false, false, -8192, 0, 0},
    };
    for (const auto& t : ticks) {
        bench.button[0] = t.advantage;
        bench.button[11] = t.pause;
        bench.axis[0] = t.axisX;
        bench.hat = t.hat;
        EXPECT_EQ(dialog_pad_test(), t.focus) << t.what;
    }
}

TEST_F(ConfigDialog, ThePadTestUsesTheBindingsAsEdited) {
    bench.pads = {twelve_button_pad};
    dialog_init();
    // The stick is pushed left as well, but a dead zone of 40000 is more than the 32768 it can
    // reach, so the focus can come from button 4 alone.
    pick(1021, "4");                   // Left on button 4
    dialog_edit(1027)->value("40000"); // no stick reading leaves this dead zone
    bench.button[4] = true;
    bench.axis[0] = -32768;
    EXPECT_EQ(dialog_pad_test(), 1021);
    // The test reads the edited controls into the settings on each tick, so a binding can be tried
    // before Play.
    EXPECT_EQ(pad_dir[Direction::Left], 4);
    EXPECT_EQ(pad_threshx, 40000);
    bench.button[4] = false;
    // A tick with the button up, so that the press after it counts as new. Without it the 0 below
    // could come from a button still held and would prove nothing about "(None)".
    dialog_pad_test();
    bench.button[4] = true;
    pick(1021, "(None)");
    EXPECT_EQ(dialog_pad_test(), 0);
}

TEST_F(ConfigDialog, MaxRisesToTheLargestDeflectionSeen) {
    bench.pads = {twelve_button_pad};
    // Set below what a stick can reach, so there is room for Max to rise.
    pad_maxx = 30000;
    pad_maxy = 30000;
    dialog_init();
    // Max compares magnitudes and only goes up. On x it runs 30000, 32768, 32768: 29999 is not
    // enough, the -32768 raises it, and 31000 then falls short. The two axes rise apart from each
    // other.
    const struct {
        int x, y;
        const char *maxX, *maxY;
    } ticks[] = {
        {-29999, 30000, "30000", "30000"}, // not above Max
        {-32768, 12, "32768", "30000"},    // magnitude of the most negative reading
        {31000, -32767, "32768", "32767"}, // smaller than the new Max
        {0, 0, "32768", "32767"},
    };
    for (const auto& t : ticks) {
        bench.axis[0] = t.x;
        bench.axis[1] = t.y;
        dialog_pad_test();
        EXPECT_STREQ(dialog_edit(1029)->value(), t.maxX) << t.x;
        EXPECT_STREQ(dialog_edit(1030)->value(), t.maxY) << t.y;
    }
    // A tick first reads the edits into the settings and then raises the edits, so the setting is
    // one tick behind what the edit shows.
    EXPECT_EQ(pad_maxx, 32768) << "read back on the tick after";
    dialog_play();
    // Play reads the edits a last time, so a Max raised on the final tick is stored too.
    EXPECT_EQ(pad_maxy, 32767);
}

// Sends one typed or pasted text to the edit as FLTK would.
void send(NumberEdit* edit, int event, const char* text) {
    // FLTK keeps the current event in globals, and a widget's handle reads its text from there.
    // The pointer is not const in FLTK, hence the cast.
    Fl::e_text = const_cast<char*>(text);
    Fl::e_length = static_cast<int>(std::strlen(text));
    // Goes through unsigned char so that a first byte such as 0xc3 does not become a huge key
    // number by sign extension.
    Fl::e_keysym = static_cast<unsigned char>(text[0]);
    Fl::e_state = 0;
    edit->handle(event);
}

TEST_F(ConfigDialog, NumberEditsTakeDigitsOnly) {
    dialog_init();
    NumberEdit* edit = dialog_edit(1003);
    edit->value("");
    // Sent one at a time, as single key presses. The sixth is one character of two bytes in UTF-8,
    // and both must be kept out.
    for (const char* typed : {"1", "a", "-", " ", "2", "\xc3\xa9", "+", "3"})
        send(edit, FL_KEYBOARD, typed);
    EXPECT_STREQ(edit->value(), "123");
    // A paste with anything but digits in it is refused whole; its digits are not picked out,
    // which would have given "12345" already here.
    send(edit, FL_PASTE, "4x5");
    EXPECT_STREQ(edit->value(), "123");
    send(edit, FL_PASTE, "45");
    EXPECT_STREQ(edit->value(), "12345");
}

} // namespace
