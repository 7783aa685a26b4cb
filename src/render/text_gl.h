// Flat drawing and text runs in the 640x480 virtual screen (origin top-left, y down), shared by
// the title screen, the in-game overlay and the frame-rate counter.
#pragma once

// The virtual screen's size, in its own units.
constexpr float virtual_width = 640;
constexpr float virtual_height = 480;

// How the glyphs of one run are sized and spaced.
struct RunStyle {
    float glyphWidth;
    float glyphHeight;
    float advance;
    float blankAdvance; // pen step after a blank; equal to advance unless a run says otherwise
    bool centred;       // each glyph centred on its pen position (the half-glyph shift)
};

// Run styles with one square size and one advance for every character.
constexpr RunStyle centred_run(float size, float advance) {
    return {size, size, advance, advance, true};
}
constexpr RunStyle left_run(float size, float advance) {
    return {size, size, advance, advance, false};
}

// The unit square, texture coordinates matching positions.
void draw_unit_quad();
// The unit square showing character c's cell of the 16x16 font atlas.
void draw_glyph(char c);

// A GL viewport: x and y of its bottom-left corner, in window pixels.
struct ScreenRect {
    int x, y, width, height;
};
// Where the virtual screen goes in a width x height window: the largest 4:3 rectangle, centred,
// or the whole window when stretch is set.
ScreenRect virtual_screen_rect(int width, int height, bool stretch);

// Both matrices reset so that the unit square covers the virtual screen's viewport with y
// growing downward; depth test, lighting and face culling off.
void begin_screen_drawing();
// The viewport of the whole window, for the 3D scene and for fades that darken all of it.
void use_whole_window();
// The viewport of the virtual screen; begin_screen_drawing starts with it.
void use_virtual_screen();
// From the unit-square screen to the 640x480 virtual screen.
void scale_to_virtual_screen();

// Font atlas bound, texturing and blending (source alpha, one minus source alpha) on.
void begin_text();
// Texturing and blending off.
void end_text();
// A screen over the whole picture: the virtual screen veiled in a translucent colour, then
// begin_text on its 640x480 scale. end_text closes it.
void begin_veiled_text(float red, float green, float blue, float alpha);

// Draws the first `length` characters of text with the top edge of the glyphs at y and the first
// pen position at x, in the current colour; restores the matrix it found.
void draw_text_run(const char* text, int length, float x, float y, const RunStyle& style);
// Start x of a centred-glyph run of `length` characters centred on the 640-wide screen.
float centred_run_x(int length, float advance);
