// Reading drawn text back from the pixels. Flat-drawing tests bind a coded font atlas whose every
// cell is an opaque block of a colour that names the cell, so the character drawn at a point is
// known from one pixel, blanks included; the title pictures are plain colours.
#pragma once

#include "offscreen.h"

#include <string>
#include <vector>

// Colour of the coded atlas cell of character c.
Rgba coded_colour(char c);
// A texture whose cells are coded_colour blocks, in textures[TexFont1].
void make_coded_font();
// A one-colour opaque texture.
unsigned int make_plain_texture(Rgba colour);

// The character whose coded cell, tinted by the run's colour, shows at (x, y); 0 where the
// pixel shows no coded cell.
char read_glyph(const Offscreen& screen, int x, int y, Rgba tint = {255, 255, 255, 255});
// Characters probed at pen positions x0 + i * advance on row y.
std::string read_text(const Offscreen& screen, float x0, float advance, int count, int y,
                      Rgba tint = {255, 255, 255, 255});
// Characters probed at the given x positions on row y.
std::string read_at(const Offscreen& screen, const std::vector<float>& xs, int y);

// Enables what a 3D frame leaves behind (depth test, culling, lighting, a perspective and a
// moved model-view), so flat drawing is seen to set its own state.
void leave_3d_state();

// a over b with alpha a.a, as blending does.
Rgba blend(Rgba a, Rgba b);

// A pixel within a tolerance per channel, both colours shown on failure.
#define EXPECT_COLOUR(actual, expected, tolerance)                                                 \
    EXPECT_PRED3(near_colour, actual, expected, tolerance)                                         \
        << describe(actual) << " expected " << describe(expected)

// Writes the frame as a PPM into the folder named by VORKANE_FRAME_DIR, when that is set.
void keep_frame(const Offscreen& screen, const std::string& name);
