// Which mark of a recording being watched a screenshot shows, for the end-to-end tests:
//   e2e_watch_mark SHOT.ppm
// prints the mark's text ("REPLAY 4X PAUSED"), or "none" when the corner shows none of them.
// Every mark there is is drawn offscreen with the game's own font and code at the screenshot's
// size; each is held against the screenshot's pixels of the mark's colour, and the one that
// matches them far better than any other is the one shown.
#include "offscreen.h"
#include "test_textures.h"

#include "play/watch.h"
#include "render/render.h"
#include "settings/settings.h"

#include <GL/gl.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool read_ppm(const char* path, Picture* picture) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    int top = 0;
    const bool header =
        std::fscanf(f, "P6 %d %d %d", &picture->width, &picture->height, &top) == 3 && top == 255 &&
        std::fgetc(f) != EOF && picture->width > 0 && picture->height > 0 &&
        picture->width <= 8192 && picture->height <= 8192;
    if (header) {
        picture->rgb.resize(static_cast<size_t>(picture->width) * picture->height * 3);
        picture->rgb.resize(std::fread(picture->rgb.data(), 1, picture->rgb.size(), f));
    }
    std::fclose(f);
    return header && picture->rgb.size() == static_cast<size_t>(picture->width) *
                                                static_cast<size_t>(picture->height) * 3;
}

// The mark's yellow, wherever the glyph covers at least about half of a pixel, over any grey.
bool mark_coloured(int r, int g, int b) {
    return r >= 128 && g >= 96 && r - b >= 90 && g - b >= 60;
}

// The corner the mark is drawn in, with a few pixels to spare; (0, 424) to (223, 479) in a
// 640 x 480 window.
bool in_corner(int x, int y, int width, int height) {
    return x * 640 < width * 224 && y * 480 >= height * 424;
}

// Pixels of the corner that are of the mark's colour in one picture and not the other.
int mismatches(const Picture& shot, const Offscreen& drawn, int* drawnPixels) {
    int count = 0;
    *drawnPixels = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (!in_corner(x, y, shot.width, shot.height)) continue;
            const unsigned char* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
            const Rgba d = drawn.pixel(x, y);
            const bool inDrawn = mark_coloured(d.r, d.g, d.b);
            *drawnPixels += inDrawn;
            count += inDrawn != mark_coloured(p[0], p[1], p[2]);
        }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    Picture shot;
    if (argc != 2 || !read_ppm(argv[1], &shot)) {
        std::fprintf(stderr, "usage: e2e_watch_mark SHOT.ppm (a binary PPM of 8-bit channels)\n");
        return 2;
    }
    Offscreen screen(shot.width, shot.height);
    if (!screen.ok() || !load_test_textures()) {
        std::fprintf(stderr, "e2e_watch_mark: no offscreen frame with the game's textures\n");
        return 2;
    }
    scr_width = shot.width;
    scr_height = shot.height;
    watch.on = true;
    char best[32] = "none";
    int fewest = INT_MAX, next = INT_MAX, bestPixels = 0;
    for (int speed : watch_speeds)
        for (bool paused : {false, true}) {
            watch.speed = speed;
            watch.paused = paused;
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            draw_watch_mark();
            int pixels = 0;
            const int count = mismatches(shot, screen, &pixels);
            char text[32];
            format_watch_mark(text, sizeof text);
            std::fprintf(stderr, "%s: %d of %d pixels differ\n", text, count, pixels);
            if (count < fewest) {
                next = fewest;
                fewest = count;
                bestPixels = pixels;
                format_watch_mark(best, sizeof best);
            } else if (count < next) {
                next = count;
            }
        }
    // Most of the mark's pixels agree, and no other mark comes near.
    const bool clear = fewest * 4 < bestPixels && fewest * 2 < next;
    std::printf("%s\n", clear ? best : "none");
    return 0;
}
