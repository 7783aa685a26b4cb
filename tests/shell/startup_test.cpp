// The order of start-up and its early returns, seen through the platform seam.
#include "assets/assets.h"
#include "game/game.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "title/title.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// What the fake platform answers, and what it saw.
struct Fake {
    // The defaults describe a start where everything succeeds, so each case changes only the
    // answers it is about.
    bool sdl = true, videoInfo = true, shift = false, padOpens = true, videoMode = true,
         timers = true;
    // A dialog answer of 0 goes on and 1 leaves the program. The depth of 24 reappears in the
    // expected "640x480x24" of a windowed start.
    int desktopBpp = 24, dialog = 0, pads = 1;
    std::map<std::string, int> ini; // "section/key" -> value; the rest read their defaults
    std::vector<std::string> steps;
} fake;

void step(const std::string& s) {
    fake.steps.push_back(s);
}

// Like the other fakes that can fail, it records the step before answering, so a refused call
// still appears in the list.
bool init_sdl() {
    step("init");
    return fake.sdl;
}
bool desktop_bpp(int* bpp) {
    step("video info");
    *bpp = fake.desktopBpp;
    return fake.videoInfo;
}
// Every setting goes back to its default first, so nothing set by an earlier case survives; then
// the entries of the case are laid over them.
void load() {
    step("settings");
    for (SettingDef& row : setting_defs)
        *row.value = row.defaultValue;
    for (const auto& entry : fake.ini) {
        // The key is split at its slash: for "pad/id" the slash is at 3, giving section "pad" and,
        // from index 4, key "id". The lookup result is used unchecked, so a case may name only
        // settings that exist.
        size_t slash = entry.first.find('/');
        *find_setting(entry.first.substr(0, slash).c_str(), entry.first.c_str() + slash + 1)
             ->value = entry.second;
    }
}
bool shift_held() {
    step("shift");
    return fake.shift;
}
int dialog() {
    step("dialog");
    return fake.dialog;
}
// Records no step, so how often the count is asked for does not affect the expected lists.
int pad_count() {
    return fake.pads;
}
// The index is part of the step, which shows which pad was picked and not only that one was
// opened.
bool open_pad(int index) {
    step("pad " + std::to_string(index));
    return fake.padOpens;
}
void open_audio() {
    step("audio");
}
void load_samples() {
    step("samples");
}
void gl_attributes() {
    step("gl attributes");
}
void caption(const char* text) {
    step(std::string("caption ") + text);
}
void hide_cursor() {
    step("hide cursor");
}
bool video_mode(int w, int h, int bpp, bool full) {
    step("mode " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp) +
         (full ? " full" : " window"));
    return fake.videoMode;
}
void textures() {
    step("textures");
}
void puzzle_files() {
    step("puzzle files");
}
void init_gl() {
    step("gl state");
}
bool timers() {
    step("timers");
    return fake.timers;
}
// Returns at once in place of running the game, and records the state that start-up hands to the
// loop. A single switch off its default turns the ending into "STALE".
void main_loop() {
    bool switchesAtDefaults = true;
    for (const DipSwitchDef& row : dip_switches)
        switchesAtDefaults &= *row.value == row.defaultValue;
    step("loop in_game=" + std::to_string(in_game) +
         " greeting=" + std::to_string(static_cast<int>(title_state.greetingTimer)) +
         " menu=" + std::to_string(switch_menu.open) + " fps=" + std::to_string(shown_fps) + "/" +
         std::to_string(frame_count) + (switchesAtDefaults ? " defaults" : " STALE"));
}
void shutdown() {
    step("shutdown");
}
void message(const char* text, const char* title) {
    step(std::string("message ") + title + ": " + text);
}
void fatal(const char* text, const char* title) {
    step(std::string("fatal ") + title + ": " + text);
}
void play(SampleId sample) {
    step(std::string("play ") + sample_names[sample]);
}
void halt() {
    step("halt");
}

// The entries are matched to the members by position. Many share the signature void(), so swapping
// two of them would still compile and only show as wrong steps.
const StartupPlatform fake_platform = {
    init_sdl,     desktop_bpp,  load,          shift_held, dialog,      pad_count,  open_pad,
    open_audio,   load_samples, gl_attributes, caption,    hide_cursor, video_mode, textures,
    puzzle_files, init_gl,      timers,        main_loop,  shutdown,    message,    fatal,
};

// The full run with default answers; the other expected lists are cut or edited from it, so a
// change to the normal order is made here once.
const std::vector<std::string> to_window = {"init",
                                            "video info",
                                            "settings",
                                            "dialog",
                                            "pad 0",
                                            "audio",
                                            "samples",
                                            "gl attributes",
                                            "caption vorkane",
                                            "mode 640x480x24 window",
                                            "textures",
                                            "puzzle files",
                                            "gl state",
                                            "timers",
                                            "play soft-z03.wav",
                                            "loop in_game=0 greeting=8 menu=0 fps=0/0 defaults",
                                            "shutdown"};

// The steps of to_window up to and including the one named, then the given ones.
std::vector<std::string> until(const std::string& last, std::vector<std::string> then) {
    // until("dialog", {}) gives init, video info, settings, dialog. A name that is not in the list
    // would copy all of it.
    std::vector<std::string> steps;
    for (const std::string& s : to_window) {
        steps.push_back(s);
        if (s == last) break;
    }
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

std::vector<std::string> replaced(std::vector<std::string> steps, const std::string& from,
                                  std::vector<std::string> to) {
    // Only the first match is exchanged, at its own place. An empty replacement removes the step,
    // and a name that is not found leaves the list unchanged.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == from) {
            steps.erase(steps.begin() + static_cast<long>(i));
            steps.insert(steps.begin() + static_cast<long>(i), to.begin(), to.end());
            break;
        }
    return steps;
}

TEST(Startup, StepsInOrderAndTheirEarlyReturns) {
    // The setters capture nothing, so they convert to plain function pointers; they work on the
    // global fake.
    const struct {
        const char* what;
        void (*set)();
        std::vector<std::string> steps;
    } cases[] = {
        {"dialog shown, pad 0 opened", [] {}, to_window},
        {"SDL fails", [] { fake.sdl = false; }, {"init", "message Error: Cannot initialize SDL."}},
        {"no video info",
         [] { fake.videoInfo = false; },
         {"init", "video info", "message Error: Cannot get SDL video info."}},
        {"dialog left with Die", [] { fake.dialog = 1; }, until("dialog", {})},
        {"skip without Shift", [] { fake.ini["config/skip"] = 1; },
         replaced(to_window, "dialog", {"shift"})},
        {"skip with Shift held",
         [] {
             // Shift overrides the skip setting: the key is checked first and the dialog then
             // appears after all.
             fake.ini["config/skip"] = 1;
             fake.shift = true;
         },
         replaced(to_window, "dialog", {"shift", "dialog"})},
        {"no pad chosen", [] { fake.ini["pad/id"] = -1; }, replaced(to_window, "pad 0", {})},
        {"no pad attached", [] { fake.pads = 0; }, replaced(to_window, "pad 0", {})},
        {"pad beyond those attached: the first one there", [] { fake.ini["pad/id"] = 3; },
         to_window},
        {"pad that cannot be opened",
         [] {
             fake.ini["pad/id"] = 0;
             fake.padOpens = false;
         },
         until("dialog", {"pad 0", "message Error: Cannot open joystick."})},
        {"video mode refused", [] { fake.videoMode = false; },
         until("mode 640x480x24 window", {"message Error: Cannot initialize SDL."})},
        {"timers refused", [] { fake.timers = false; },
         until("timers", {"fatal Fatal: SDL Timer set failed!"})},
        {"full screen with stored depth",
         [] {
             // Full screen takes the stored depth of 16, where a window takes the desktop's 24. It
             // is also the only case that hides the cursor.
             fake.ini["screen/fullscr"] = 1;
             fake.ini["screen/bpp"] = 16;
             fake.ini["screen/width"] = 1024;
             fake.ini["screen/height"] = 768;
         },
         replaced(to_window, "mode 640x480x24 window", {"hide cursor", "mode 1024x768x16 full"})},
        {"no greeting, switch menu open",
         [] {
             // Two edits are nested: the inner one drops the greeting sound, the outer one expects
             // the timer at 0 and the menu open when the loop starts.
             fake.ini["config/skipmavuko"] = 1;
             fake.ini["config/dipsw"] = 1;
         },
         replaced(replaced(to_window, "play soft-z03.wav", {}),
                  "loop in_game=0 greeting=8 menu=0 fps=0/0 defaults",
                  {"loop in_game=0 greeting=0 menu=1 fps=0/0 defaults"})},
    };
    for (const auto& c : cases) {
        // The reset has to come before the setter, or it would wipe the answers of the case.
        fake = Fake();
        c.set();
        // What a previous run would leave behind.
        in_game = 1;
        title_state.greetingTimer = 3;
        switch_menu.open = 1;
        shown_fps = 7;
        frame_count = 9;
        // One past the maximum is outside the switch's range, so a value that start-up fails to
        // reset shows up as "STALE" in the loop step.
        for (DipSwitchDef& row : dip_switches)
            *row.value = row.maximum + 1;
        // Sounds go through this sink and not through the platform table, so it is hooked up
        // separately to get them into the same ordered list.
        sound_sink = {play, halt};
        // The result is 0 even when start-up gives up early; only the recorded steps tell a
        // failure from a normal run.
        EXPECT_EQ(run_program(fake_platform), 0) << c.what;
        EXPECT_EQ(fake.steps, c.steps) << c.what;
    }
    // Unhooks the fakes so that sounds in later tests of the same program do not end up here.
    sound_sink = {};
}

} // namespace
