/*
 * Takes start-up through the platform's operations in a fixed order, then runs the main loop and
 * shuts down. The early returns all give 0 and do not call shutdown. The title's state and the
 * frame counters are set after the timers have started, just before the loop.
 */
#include "shell/shell.h"

#include "assets/assets.h"
#include "game/game.h"
#include "settings/settings.h"
#include "title/title.h"

int run_program(const StartupPlatform& p) {
    const char* const init_failed = "Cannot initialize SDL.";
    if (!p.initSdl()) {
        p.showMessage(init_failed, "Error");
        return 0;
    }
    int bpp = 0;
    if (!p.desktopBpp(&bpp)) {
        p.showMessage("Cannot get SDL video info.", "Error");
        return 0;
    }
    // Set before the settings are loaded, so the desktop's depth is already the default when they
    // are read.
    find_setting("screen", "bpp")->defaultValue = bpp;
    p.loadSettings();
    // Shift is asked about only when cfg_skip is set, and brings the dialog back for this run. A
    // nonzero answer from the dialog ends the run without a message.
    if ((cfg_skip == 0 || p.shiftHeld()) && p.configDialog() != 0) return 0;
    // A pad unplugged since it was chosen gives way to the first one there; the setting stays.
    const int pads = p.padCount();
    if (pads >= 1 && pad_id >= 0 && !p.openPad(pad_id < pads ? pad_id : 0)) {
        p.showMessage("Cannot open joystick.", "Error");
        return 0;
    }
    p.openAudio();
    p.loadSamples();
    p.setGlAttributes();
    p.setCaption("vorkane");
    if (scr_fullscr) p.hideCursor();
    if (!p.setVideoMode(scr_width, scr_height, scr_bpp, scr_fullscr != 0)) {
        p.showMessage(init_failed, "Error");
        return 0;
    }
    p.loadTextures();
    p.loadPuzzleFiles();
    p.initGl();
    if (!p.addTimers()) {
        p.fatal("SDL Timer set failed!", "Fatal");
        return 0;
    }
    switch_menu.open = cfg_dipsw;
    return_to_title();
    if (cfg_skipmavuko == 0) {
        title_state.greetingTimer = greeting_seconds;
        play_sample(SampleSoftZ03);
    }
    shown_fps = 0;
    frame_count = 0;
    apply_switch_defaults();
    p.mainLoop();
    p.shutdown();
    return 0;
}
