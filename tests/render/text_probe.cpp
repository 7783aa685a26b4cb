/*
 * Gives each character cell of a font texture its own colour, then turns pixels of the drawn
 * result back into characters. A test calls make_coded_font with a GL context current, draws its
 * text, and reads it with read_text or read_at. Both rely on read_glyph, which removes the tint,
 * takes the column from red and the row from green, and uses blue to recognise a coded cell. The
 * remaining helpers prepare plain textures and GL state, compute expected blends and save frames.
 */
#include "text_probe.h"

#include "assets/assets.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstdlib>

// Cell (column, row) is coloured (8 + 16 column, 8 + 16 row, 255): each channel sits in the
// middle of a 16-wide step, so tints and rounding do not move it to the neighbouring cell.
static Rgba cell_colour(int column, int row) {
    return {8 + 16 * column, 8 + 16 * row, 255, 255};
}

Rgba coded_colour(char c) {
    // 'A' is 65, so n is 33: column 1, row 2, colour (24, 40, 255).
    int n = c - 32;
    return cell_colour(n % 16, n / 16);
}

static unsigned int upload(int size, const std::vector<uint8_t>& pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Linear filtering would mix neighbouring cells into colours that name a wrong character, and
    // the default minifying filter needs mipmaps, which are not uploaded here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return name;
}

void make_coded_font() {
    const int size = 512;
    std::vector<uint8_t> pixels(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 512 texels over 16 cells make each cell 32 wide and high.
            Rgba c = cell_colour(x / 32, y / 32);
            uint8_t* p = &pixels[(y * size + x) * 4];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    textures[TexFont1] = upload(size, pixels);
}

unsigned int make_plain_texture(Rgba colour) {
    const int size = 4;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < size * size; ++i)
        for (int channel : {colour.r, colour.g, colour.b, colour.a})
            pixels.push_back(static_cast<uint8_t>(channel));
    return upload(size, pixels);
}

// Undoes the tint of one channel; -1 when the tint leaves nothing to read.
static int untint(int value, int tint) {
    // Division truncates: 24 drawn with tint 128 is stored as 12 and comes back as 23, still
    // within the tolerance of read_glyph.
    return tint == 0 ? -1 : value * 255 / tint;
}

char read_glyph(const Offscreen& screen, int x, int y, Rgba tint) {
    if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height()) return 0;
    Rgba p = screen.pixel(x, y);
    int r = untint(p.r, tint.r), g = untint(p.g, tint.g), b = untint(p.b, tint.b);
    // Blue is full in each coded cell, so a black background is rejected here.
    if (r < 0 || g < 0 || b < 240) return 0;
    // Red 27 is 3 from its step's middle and passes; 28 is 4 away and is refused rather than
    // guessed.
    if (std::abs(r % 16 - 8) > 3 || std::abs(g % 16 - 8) > 3) return 0;
    int code = 32 + (g / 16) * 16 + r / 16;
    // Rows 0 to 5 hold codes 32 to 127; the atlas rows below them are no characters.
    return code <= 127 ? static_cast<char>(code) : 0;
}

std::string read_text(const Offscreen& screen, float x0, float advance, int count, int y,
                      Rgba tint) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char c = read_glyph(screen, static_cast<int>(x0 + advance * i), y, tint);
        // The placeholder keeps one character per probe, so a mismatch shows which position
        // failed.
        text += c ? c : '?';
    }
    return text;
}

std::string read_at(const Offscreen& screen, const std::vector<float>& xs, int y) {
    std::string text;
    for (float x : xs) {
        char c = read_glyph(screen, static_cast<int>(x), y);
        text += c ? c : '?';
    }
    return text;
}

void leave_3d_state() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Culling both faces drops every polygon, so flat drawing that leaves culling on shows
    // nothing.
    glCullFace(GL_FRONT_AND_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, 640.0 / 480.0, 1.0, 1024.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, -2, -10);
    glRotatef(30, 1, 0, 0);
}

Rgba blend(Rgba a, Rgba b) {
    // Alpha 128 turns 200 over black into 200 * 128 / 255, truncated to 100; callers allow a small
    // tolerance for rounding.
    auto mix = [&](int x, int y) { return (x * a.a + y * (255 - a.a)) / 255; };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

void keep_frame(const Offscreen& screen, const std::string& name) {
    const char* dir = std::getenv("VORKANE_FRAME_DIR");
    if (dir) screen.save_ppm(std::string(dir) + "/" + name + ".ppm");
}
