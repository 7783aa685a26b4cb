// Settings: the 36 persistent integers, their table, and the INI file beside the executable
// that keeps them. The configuration dialog that edits them lives in dialog/dialog.h.
#pragma once

#include "controls.h"

#include <string>

enum class SettingKind : int {
    Stored = 0,
    LoadOnly = 1,
    Number = 2,
    Check = 3,
    Key = 4,
    Pad = 5,
    PadButton = 6,
    PadHat = 7,
    PadAxis = 8,
    PadNumber = 9,
};

// The configuration dialog's control of each setting, by id; the table and the dialog's layout
// both use them.
enum ControlId : int {
    NoControl = 0,
    ControlScreenWidth = 1003,
    ControlScreenHeight = 1004,
    ControlScreenBpp = 1005,
    ControlKeyMark = 1006,
    ControlKeyAdvantage = 1007,
    ControlKeyFastForward = 1008,
    ControlKeySpecial = 1009,
    ControlKeyUp = 1010,
    ControlKeyDown = 1011,
    ControlKeyLeft = 1012,
    ControlKeyRight = 1013,
    ControlSkip = 1014,
    ControlPadMark = 1015,
    ControlPadAdvantage = 1016,
    ControlPadFastForward = 1017,
    ControlPadSpecial = 1018,
    ControlPadUp = 1019,
    ControlPadDown = 1020,
    ControlPadLeft = 1021,
    ControlPadRight = 1022,
    ControlPad = 1023,
    ControlPovHat = 1024,
    ControlAxisX = 1025,
    ControlAxisY = 1026,
    ControlThreshX = 1027,
    ControlThreshY = 1028,
    ControlMaxX = 1029,
    ControlMaxY = 1030,
    ControlFullscreen = 1031,
    ControlKeyPause = 1032,
    ControlPadPause = 1034,
    ControlKeyInterrupt = 1035,
    ControlPadInterrupt = 1036,
};

struct SettingDef {
    ControlId controlId; // dialog control showing the setting
    int* value;
    SettingKind kind;
    const char* section;
    const char* key;
    int defaultValue; // mutable: start-up puts the desktop depth into screen/bpp
};

constexpr int setting_count = 36;
extern SettingDef setting_defs[setting_count];

struct KeyName {
    const char* name;
    int code;
};
constexpr int key_name_count = 114;
extern const KeyName key_names[key_name_count];
// The name the table gives a key code, or null for a code it has no name for.
const char* key_name_of(int code);
// The code of the key the table names so (letter case as the table has it), or -1.
int key_code_named(const char* name);

// The settings themselves, by section.
extern int cfg_skip, cfg_dipsw, cfg_skipmavuko;
extern int scr_width, scr_height, scr_bpp, scr_fullscr;
// Non-zero: the 640x480 virtual screen fills the whole window instead of keeping its 4:3 shape.
extern int scr_stretch;
// Keyboard bindings by logical button (Mark .. Interrupt) and direction (Up .. Right).
extern PerButton<int> key_button;
extern PerDirection<int> key_dir;
extern int pad_id;
extern PerButton<int> pad_button;
extern PerDirection<int> pad_dir;
extern int pad_povid, pad_axisxid, pad_axisyid, pad_threshx, pad_threshy, pad_maxx, pad_maxy;

// Whether a keyboard binding of a button or a direction is keyCode: a key the program gives
// a use of its own (Tab's high scores) then stays the game control it was bound to.
bool key_bound_to_control(int keyCode);

// The row for section/key, or null.
SettingDef* find_setting(const char* section, const char* key);
// Whether the row can hold the value: the screen's width and height must be above 0. A file's
// value that it cannot hold reads as the row's default.
bool setting_usable(const SettingDef& row, int value);

// The executable's path with its file name's extension replaced by ".ini", when its user can
// write that file or the program's folder; else "vorkane.ini" in the user's configuration
// folder.
std::string settings_file_path();
// besidePath when its user can save there (besideWritable: the file or its folder is
// writable), else the file in the configuration folder: $XDG_CONFIG_HOME/vorkane/ (an absolute
// path), else $HOME/.config/vorkane/; besidePath after all when neither is known.
std::string settings_location(const std::string& besidePath, bool besideWritable,
                              const char* xdgConfigHome, const char* home);
// The same rule for any executable path.
std::string settings_path_for(const std::string& executablePath);
// The folder settings_file_path() lies in, which also keeps the rest of its user's own files
// (high scores and their recordings, screenshots); made, private to its user, when missing.
std::string user_folder();

void load_settings();
void save_settings();
// As load_settings and save_settings, on a given file.
void load_settings_from(const std::string& path);
bool save_settings_to(const std::string& path);
// One row as the file at PATH gives it, read as load_settings_from reads it, without touching
// its variable; and one value written into that file, every other line kept (false where the
// file cannot be read or written). The browser's settings panel edits the file through them.
int stored_setting(const std::string& path, const SettingDef& row);
bool store_setting(const std::string& path, const SettingDef& row, int value);
