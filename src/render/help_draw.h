// The "How to play" overlay drawn over the title screen or the pause menu while F1 shows it.
#pragma once

#include "render/text_gl.h"

#include <string>
#include <vector>

// One run of the overlay in the 640x480 virtual screen.
struct HelpRun {
    std::string text;
    float x, y; // the first pen position and the glyphs' top edge
    RunStyle style;
    bool heading; // drawn in the heading's colour
};

// The overlay's runs for the bindings in force: the heading, the text wrapped to the screen and
// the line that says how to close it.
std::vector<HelpRun> help_overlay_runs();
// Draws it when it shows.
void draw_help_overlay();
