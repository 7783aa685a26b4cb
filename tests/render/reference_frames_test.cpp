// Whole busy frames compared with reference pictures drawn before the scene's drawing was made
// faster: a faster frame must show the same picture, within a tolerance. The scene's quads are
// moved by the model-view matrix on the CPU and by the projection in GL, where GL used to apply
// both at once, so a surface lands a rounding step away from where it did: lighting and texture
// filtering then put a channel 1 off, and where two faces lie in one plane or a pixel's centre
// lies on an edge, the depth test or the edge rule may fall the other way and change the pixel
// wholly. So a channel within 2 of the reference counts as equal, and at most 1 pixel in 1000
// may differ by more: the frames here have up to 0.8 in 1000 such pixels, where coplanar faces
// meet, while a text run, a mark square or a cube near the player drawn wrong or left out changes
// well over 300 pixels of the 640 x 480 frame. The pictures are written anew with
// scripts/refresh-reference-frames (VORKANE_WRITE_REFERENCE=1), only after a look at them; a frame
// outside the tolerance is kept beside the test for that look.
#include "busy_game.h"
#include "offscreen.h"
#include "test_textures.h"

#include "game/game.h"
#include "render/render_local.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "shell/shell.h"
#include "title/title.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<unsigned char>; // RGB rows, top row first

Pixels read_frame(int width, int height) {
    Pixels bottom_up(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    Pixels rows(bottom_up.size());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottom_up[(height - 1 - y) * stride], stride, &rows[y * stride]);
    return rows;
}

bool write_png(const std::string& path, const Pixels& rgb, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool read_png(const std::string& path, Pixels* rgb, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != static_cast<png_uint_32>(width) ||
        image.height != static_cast<png_uint_32>(height)) {
        png_image_free(&image);
        return false;
    }
    rgb->resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

struct Scene {
    const char* name;
    std::function<void()> make; // the state to draw, from the busy game
};

// The busiest game, with the camera settled where the frame's view leads it.
void busy_with(const std::function<void(GameState&)>& change) {
    make_busy_game();
    change(game_state);
    for (int i = 0; i < 300; ++i)
        advance_camera();
}

const Scene scenes[] = {
    // A puzzle rolling onto marks, the block still rising, falling pieces, capture flashes, a
    // breaking row, messages, and all of it mirrored in the floor.
    {"busy", [] { busy_with([](GameState&) {}); }},
    {"paused",
     [] {
         busy_with([](GameState& g) {
             g.paused = 1;
             g.pauseSelection = 1;
         });
     }},
    // An Advantage blast: armed squares round green marks, cubes sinking in their light.
    {"blast",
     [] {
         busy_with([](GameState& g) {
             for (int r = 20; r < 31; ++r)
                 for (int c = 0; c < 7; ++c) {
                     g.cells[r][c] = (r + c) % 4 == 0 ? GreenMark : Armed;
                     g.cellFlash[r][c] = 0.1f + 0.08f * static_cast<float>((r * 7 + c) % 12);
                     g.cellCaptureType[r][c] = static_cast<CubeType>(1 + (r + 2 * c) % 4);
                 }
         });
     }},
    // A perfect: the overview, and the row given back flying in.
    {"perfect",
     [] {
         busy_with([](GameState& g) {
             g.perfectTimer = 2.0f;
             g.rowFallTimer = 0;
         });
     }},
    // A lost game: the player falls past the body, drawn with its bottom and depth-tested.
    {"game_over",
     [] {
         busy_with([](GameState& g) {
             g.gameOverTime = 2.5f;
             g.playerDropZ = -2.5f;
             g.rowFallTimer = 0;
         });
     }},
    // The stage bonus: the platform split where the count stands, no cubes mirrored.
    {"bonus",
     [] {
         busy_with([](GameState& g) {
             g.stageClearTime = 5;
             g.bonusRowsCounted = 9;
             g.bonusTickTimer = 0.15f;
             g.raisedRows = 0;
             g.puzzleDepth = 0;
             g.rowFallTimer = 0;
         });
     }},
    // The title with the greeting fading over it.
    {"title",
     [] {
         reset_program_state();
         in_game = 0;
         title_state.greetingTimer = 1.5f;
         title_state.titleClock = 0.3f;
     }},
    // The greeting shown whole.
    {"greeting",
     [] {
         reset_program_state();
         in_game = 0;
         title_state.greetingTimer = 4;
         title_state.startDelay = 0;
     }},
    // The title picture with the prompt half faded in and the switch menu open.
    {"title_menu",
     [] {
         reset_program_state();
         in_game = 0;
         title_state.greetingTimer = 0;
         title_state.startDelay = 0;
         title_state.titleClock = 0.25f;
         switch_menu.open = 1;
     }},
};

class ReferenceFrames : public testing::TestWithParam<Scene> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(load_test_textures());
        scr_width = screen.width();
        scr_height = screen.height();
        init_gl_state();
    }
    void TearDown() override { reset_program_state(); }
    Offscreen screen{640, 480};
};

// A channel this close to the reference's counts as equal.
constexpr int channel_tolerance = 2;
// At most this share of a frame's pixels may differ by more.
constexpr double outlier_share = 0.001;

// Where two frames differ by more than tolerance in a channel, and by how much at most.
struct Difference {
    int pixels = 0, largest = 0, firstX = -1, firstY = -1;
};

Difference compare_frames(const Pixels& drawn, const Pixels& expected, int width, int tolerance) {
    Difference d;
    for (size_t i = 0; i < drawn.size(); i += 3) {
        int most = 0;
        for (size_t k = i; k < i + 3; ++k)
            most = std::max(most, std::abs(drawn[k] - expected[k]));
        if (most <= tolerance) continue;
        if (d.pixels++ == 0) {
            d.firstX = static_cast<int>(i / 3) % width;
            d.firstY = static_cast<int>(i / 3) / width;
        }
        d.largest = std::max(d.largest, most);
    }
    return d;
}

std::string describe(const Difference& d) {
    return std::to_string(d.pixels) + " pixels differ, by up to " + std::to_string(d.largest) +
           ", the first at (" + std::to_string(d.firstX) + ", " + std::to_string(d.firstY) + ")";
}

TEST_P(ReferenceFrames, MatchTheirReferenceWithinTheTolerance) {
    const Scene& scene = GetParam();
    scene.make();
    const int w = screen.width(), h = screen.height();
    const std::string reference = std::string(VORKANE_REFERENCE_DIR) + "/" + scene.name + ".png";
    Pixels expected;
    const bool write = std::getenv("VORKANE_WRITE_REFERENCE") != nullptr;
    if (!write) {
        ASSERT_TRUE(read_png(reference, &expected, w, h)) << "cannot read " << reference;
    }
    // The title shows the same picture every frame while its clocks stand, and its later frames
    // are drawn another way than its first. A game frame moves the camera on.
    const int frames = in_game ? 1 : 3;
    for (int frame = 1; frame <= frames; ++frame) {
        compose_frame();
        glFinish();
        const Pixels drawn = read_frame(w, h);
        if (write) {
            ASSERT_TRUE(write_png(reference, drawn, w, h)) << reference;
            return;
        }
        const Difference d = compare_frames(drawn, expected, w, channel_tolerance);
        const int allowed = static_cast<int>(outlier_share * w * h);
        if (d.pixels > allowed) write_png(std::string(scene.name) + "_drawn.png", drawn, w, h);
        EXPECT_LE(d.pixels, allowed) << scene.name << ", frame " << frame << ": " << describe(d)
                                     << "; the frame drawn is in " << scene.name << "_drawn.png";
    }
}

INSTANTIATE_TEST_SUITE_P(BusyFrames, ReferenceFrames, testing::ValuesIn(scenes),
                         [](const testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

// No reference pictures are kept at other window sizes: there the title's later frames must
// show exactly what its first showed, letterboxed or stretched, at sizes that are not powers
// of two.
TEST(TitleFrames, LaterFramesRepeatTheFirstAtOtherWindowSizes) {
    struct Case {
        int width, height, stretch;
    } cases[] = {{960, 540, 0}, {960, 540, 1}, {801, 601, 0}, {500, 700, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " stretch " << c.stretch);
        Offscreen screen(c.width, c.height);
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(load_test_textures());
        scr_width = c.width;
        scr_height = c.height;
        scr_stretch = c.stretch;
        init_gl_state();
        reset_program_state();
        title_state.titleClock = 0.25f;
        switch_menu.open = 1;
        compose_frame();
        const Pixels first = read_frame(c.width, c.height);
        for (int frame = 2; frame <= 4; ++frame) {
            compose_frame();
            const Difference d = compare_frames(read_frame(c.width, c.height), first, c.width, 0);
            EXPECT_EQ(d.pixels, 0) << "frame " << frame << ": " << describe(d);
        }
    }
    scr_width = scr_height = scr_stretch = 0;
    reset_program_state();
}

// The screen keeps its size for the whole run; were the area to change after the title's first
// frames, the picture must still fill it, close to the picture stretched afresh.
TEST(TitleFrames, PictureComesBackWhenTheAreaChangesSize) {
    Offscreen screen(960, 540);
    ASSERT_TRUE(screen.ok());
    scr_width = 960;
    scr_height = 540;
    init_gl_state();
    reset_program_state();
    Pixels frames[2]; // the first frame of a stretched area, then one after the change
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(load_test_textures());
        scr_stretch = run == 0 ? 1 : 0; // the second run draws letterboxed first
        for (int frame = 1; frame <= 3 * run; ++frame)
            compose_frame();
        scr_stretch = 1;
        compose_frame();
        frames[run] = read_frame(960, 540);
    }
    long total = 0;
    for (size_t i = 0; i < frames[0].size(); ++i)
        total += std::abs(frames[1][i] - frames[0][i]);
    // Sharp edges of the picture soften a little; black bars or a lost picture would differ by
    // tens of levels over a quarter of the window.
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(frames[0].size()), 1.0);
    scr_width = scr_height = scr_stretch = 0;
    reset_program_state();
}

} // namespace
