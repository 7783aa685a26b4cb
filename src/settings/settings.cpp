#include "settings/settings.h"

#include "settings/ini.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int cfg_skip, cfg_dipsw, cfg_skipmavuko;
int scr_width, scr_height, scr_bpp, scr_fullscr;
int scr_stretch;
PerButton<int> key_button;
PerDirection<int> key_dir;
int pad_id;
PerButton<int> pad_button;
PerDirection<int> pad_dir;
int pad_povid, pad_axisxid, pad_axisyid, pad_threshx, pad_threshy, pad_maxx, pad_maxy;

SettingDef setting_defs[setting_count] = {
    {ControlSkip, &cfg_skip, SettingKind::Check, "config", "skip", 0},
    {ControlScreenWidth, &scr_width, SettingKind::Number, "screen", "width", 640},
    {ControlScreenHeight, &scr_height, SettingKind::Number, "screen", "height", 480},
    {ControlScreenBpp, &scr_bpp, SettingKind::Number, "screen", "bpp", 32},
    {ControlFullscreen, &scr_fullscr, SettingKind::Check, "screen", "fullscr", 0},
    {ControlKeyMark, &key_button[LogicalButton::Mark], SettingKind::Key, "key", "a", 32},
    {ControlKeyAdvantage, &key_button[LogicalButton::Advantage], SettingKind::Key, "key", "b", 304},
    {ControlKeyFastForward, &key_button[LogicalButton::FastForward], SettingKind::Key, "key", "c",
     122},
    {ControlKeySpecial, &key_button[LogicalButton::Special], SettingKind::Key, "key", "d", 120},
    {ControlKeyPause, &key_button[LogicalButton::Pause], SettingKind::Key, "key", "e", 118},
    {ControlKeyInterrupt, &key_button[LogicalButton::Interrupt], SettingKind::Key, "key", "z", -1},
    {ControlKeyUp, &key_dir[Direction::Up], SettingKind::Key, "key", "axu", 273},
    {ControlKeyDown, &key_dir[Direction::Down], SettingKind::Key, "key", "axd", 274},
    {ControlKeyLeft, &key_dir[Direction::Left], SettingKind::Key, "key", "axl", 276},
    {ControlKeyRight, &key_dir[Direction::Right], SettingKind::Key, "key", "axr", 275},
    {ControlPad, &pad_id, SettingKind::Pad, "pad", "id", 0},
    {ControlPadMark, &pad_button[LogicalButton::Mark], SettingKind::PadButton, "pad", "a", 1},
    {ControlPadAdvantage, &pad_button[LogicalButton::Advantage], SettingKind::PadButton, "pad", "b",
     0},
    {ControlPadFastForward, &pad_button[LogicalButton::FastForward], SettingKind::PadButton, "pad",
     "c", 3},
    {ControlPadSpecial, &pad_button[LogicalButton::Special], SettingKind::PadButton, "pad", "d", 2},
    {ControlPadPause, &pad_button[LogicalButton::Pause], SettingKind::PadButton, "pad", "e", 11},
    {ControlPadInterrupt, &pad_button[LogicalButton::Interrupt], SettingKind::PadButton, "pad", "z",
     -1},
    {ControlPadUp, &pad_dir[Direction::Up], SettingKind::PadButton, "pad", "axu", -1},
    {ControlPadDown, &pad_dir[Direction::Down], SettingKind::PadButton, "pad", "axd", -1},
    {ControlPadLeft, &pad_dir[Direction::Left], SettingKind::PadButton, "pad", "axl", -1},
    {ControlPadRight, &pad_dir[Direction::Right], SettingKind::PadButton, "pad", "axr", -1},
    {ControlPovHat, &pad_povid, SettingKind::PadHat, "pad", "povid", 0},
    {ControlAxisX, &pad_axisxid, SettingKind::PadAxis, "pad", "axisxid", 0},
    {ControlAxisY, &pad_axisyid, SettingKind::PadAxis, "pad", "axisyid", 1},
    {ControlThreshX, &pad_threshx, SettingKind::PadNumber, "pad", "threshx", 8192},
    {ControlThreshY, &pad_threshy, SettingKind::PadNumber, "pad", "threshy", 8192},
    {ControlMaxX, &pad_maxx, SettingKind::PadNumber, "pad", "maxx", 32767},
    {ControlMaxY, &pad_maxy, SettingKind::PadNumber, "pad", "maxy", 32767},
    {NoControl, &cfg_dipsw, SettingKind::LoadOnly, "config", "dipsw", 0},
    {NoControl, &cfg_skipmavuko, SettingKind::Stored, "config", "skipmavuko", 0},
    {NoControl, &scr_stretch, SettingKind::LoadOnly, "screen", "stretch", 0},
};

const KeyName key_names[key_name_count] = {
    {"(None)", -1},    {"Backspace", 8}, {"Tab", 9},        {"Clear", 12},       {"Return", 13},
    {"Pause", 19},     {"Esc", 27},      {"Space", 32},     {"!", 33},           {"\"", 34},
    {"#", 35},         {"$", 36},        {"&", 38},         {"'", 39},           {"(", 40},
    {")", 41},         {"*", 42},        {"+", 43},         {",", 44},           {"-", 45},
    {".", 46},         {"/", 47},        {"0", 48},         {"1", 49},           {"2", 50},
    {"3", 51},         {"4", 52},        {"5", 53},         {"6", 54},           {"7", 55},
    {"8", 56},         {"9", 57},        {":", 58},         {";", 59},           {"<", 60},
    {"=", 61},         {">", 62},        {"?", 63},         {"@", 64},           {"[", 91},
    {"\\", 92},        {"]", 93},        {"^", 94},         {"_", 95},           {"`", 96},
    {"A", 97},         {"B", 98},        {"C", 99},         {"D", 100},          {"E", 101},
    {"F", 102},        {"G", 103},       {"H", 104},        {"I", 105},          {"J", 106},
    {"K", 107},        {"L", 108},       {"M", 109},        {"N", 110},          {"O", 111},
    {"P", 112},        {"Q", 113},       {"R", 114},        {"S", 115},          {"T", 116},
    {"U", 117},        {"V", 118},       {"W", 119},        {"X", 120},          {"Y", 121},
    {"Z", 122},        {"Del", 127},     {"Up", 273},       {"Down", 274},       {"Right", 275},
    {"Left", 276},     {"Ins", 277},     {"Home", 278},     {"End", 279},        {"PageUp", 280},
    {"PageDown", 281}, {"F1", 282},      {"F2", 283},       {"F3", 284},         {"F4", 285},
    {"F5", 286},       {"F6", 287},      {"F7", 288},       {"F8", 289},         {"F9", 290},
    {"F10", 291},      {"F11", 292},     {"F12", 293},      {"F13", 294},        {"F14", 295},
    {"F15", 296},      {"NumLock", 300}, {"CapsLock", 301}, {"ScrollLock", 302}, {"RShift", 303},
    {"LShift", 304},   {"RCtrl", 305},   {"LCtrl", 306},    {"RAlt", 307},       {"LAlt", 308},
    {"RMeta", 309},    {"LMeta", 310},   {"LSuper", 311},   {"RSuper", 312},     {"Mode", 313},
    {"Compose", 314},  {"SysRq", 317},   {"Break", 318},    {"Menu", 319},
};

const char* key_name_of(int code) {
    for (const KeyName& key : key_names)
        if (key.code == code) return key.name;
    return nullptr;
}

int key_code_named(const char* name) {
    for (const KeyName& key : key_names)
        if (std::strcmp(key.name, name) == 0) return key.code;
    return -1;
}

SettingDef* find_setting(const char* section, const char* key) {
    for (SettingDef& row : setting_defs)
        if (ini_same_name(row.section, section) && ini_same_name(row.key, key)) return &row;
    return nullptr;
}

bool setting_usable(const SettingDef& row, int value) {
    // A window of no pixels divides by zero wherever its shape is worked out.
    const bool size = row.controlId == ControlScreenWidth || row.controlId == ControlScreenHeight;
    return !size || value > 0;
}

std::string settings_path_for(const std::string& executablePath) {
    size_t nameStart = executablePath.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = executablePath.rfind('.');
    // A leading dot names a hidden file; it is no extension.
    if (dot == std::string::npos || dot <= nameStart) return executablePath + ".ini";
    return executablePath.substr(0, dot) + ".ini";
}

std::string settings_location(const std::string& besidePath, bool besideWritable,
                              const char* xdgConfigHome, const char* home) {
    if (besideWritable) return besidePath;
    std::string config;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        config = xdgConfigHome;
    else if (home && home[0] == '/')
        config = std::string(home) + "/.config";
    else
        return besidePath;
    return config + "/vorkane/vorkane.ini";
}

namespace {

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the missing folders above path, private to their user as configuration folders are.
void make_folders_above(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

// The settings file beside the program, before a look at the folder it is in.
std::string settings_beside_program() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "vorkane.ini";
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string executable(buffer.data(), static_cast<size_t>(n));
            // Once the program's file is removed or replaced, the kernel adds this mark to
            // the path of the file still running.
            const std::string mark = " (deleted)";
            struct stat info;
            if (stat("/proc/self/exe", &info) == 0 && info.st_nlink == 0 &&
                executable.size() > mark.size() &&
                executable.compare(executable.size() - mark.size(), mark.size(), mark) == 0)
                executable.resize(executable.size() - mark.size());
            return settings_path_for(executable);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

bool key_bound_to_control(int keyCode) {
    for (int code : key_button)
        if (code == keyCode) return true;
    for (int code : key_dir)
        if (code == keyCode) return true;
    return false;
}

std::string settings_file_path() {
    std::string beside = settings_beside_program();
    // A file its user may write is saved in place, wherever it lies; a writable folder takes a
    // new one.
    bool writable =
        access(beside.c_str(), W_OK) == 0 || access(folder_of(beside).c_str(), W_OK) == 0;
    return settings_location(beside, writable, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string user_folder() {
    const std::string folder = folder_of(settings_file_path());
    make_folders_above(folder + "/");
    return folder;
}

namespace {

// The row's value as TEXT gives it, or its default where it has none or no usable one.
int value_in(const IniText& text, const SettingDef& row) {
    std::string value;
    int result = 0;
    if (ini_find(text, row.section, row.key, &value) && ini_parse_int(value, &result) &&
        setting_usable(row, result))
        return result;
    return row.defaultValue;
}

} // namespace

void load_settings_from(const std::string& path) {
    IniText text;
    ini_read(path, &text);
    for (SettingDef& row : setting_defs)
        *row.value = value_in(text, row);
}

int stored_setting(const std::string& path, const SettingDef& row) {
    IniText text;
    ini_read(path, &text);
    return value_in(text, row);
}

bool store_setting(const std::string& path, const SettingDef& row, int value) {
    IniText text;
    // What cannot be read is not replaced: its lines would be lost.
    if (ini_read(path, &text) == IniRead::Unusable) return false;
    ini_set(&text, row.section, row.key, std::to_string(value));
    return ini_write(path, text);
}

bool save_settings_to(const std::string& path) {
    IniText text;
    // What cannot be read is not replaced: its lines would be lost.
    if (ini_read(path, &text) == IniRead::Unusable) return false;
    for (const SettingDef& row : setting_defs)
        if (row.kind != SettingKind::LoadOnly)
            ini_set(&text, row.section, row.key, std::to_string(*row.value));
    return ini_write(path, text);
}

void load_settings() {
    load_settings_from(settings_file_path());
}

// A failed save is silent: the game runs on with the settings it has.
void save_settings() {
    std::string path = settings_file_path();
    make_folders_above(path);
    save_settings_to(path);
}
