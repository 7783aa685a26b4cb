// Where points of the first stage land in a window, for the end-to-end test's pixel probes:
//   e2e_scene_points WIDTH HEIGHT
// prints "NAME X Y" lines, pixels from the top left. The scene is the one the window shows once
// the stage intro is over, the player has walked left against the platform's edge and the camera
// has caught up; the camera is the game's own, the projection the frame's (30 degrees, 1..1024).
#include "game/game.h"
#include "shell/shell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

Vec3f minus(Vec3f a, Vec3f b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float dot(Vec3f a, Vec3f b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3f cross(Vec3f a, Vec3f b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3f unit(Vec3f a) {
    const float length = std::sqrt(dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}

// The look-at and perspective arithmetic of the frame, up along y.
void print_point(const char* name, const CameraView& view, Vec3f p, int width, int height) {
    const Vec3f forward = unit(minus(view.target, view.eye));
    const Vec3f side = unit(cross(forward, {0, 1, 0}));
    const Vec3f up = cross(side, forward);
    const Vec3f d = minus(p, view.eye);
    const float depth = dot(forward, d);
    const float focal = 1 / std::tan(15 * 3.14159265f / 180);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float x = focal / aspect * dot(side, d) / depth;
    const float y = focal * dot(up, d) / depth;
    std::printf("%s %d %d\n", name, static_cast<int>(std::lround((x + 1) / 2 * width)),
                static_cast<int>(std::lround((1 - y) / 2 * height)));
}

} // namespace

int main(int argc, char** argv) {
    const int width = argc == 3 ? std::atoi(argv[1]) : 0;
    const int height = argc == 3 ? std::atoi(argv[2]) : 0;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: e2e_scene_points WIDTH HEIGHT\n");
        return 2;
    }
    reset_program_state();
    start_game();
    GameState& g = game_state;
    g.introTimer = 0;
    g.playerX = 0;
    // The camera glides a tenth of the way per frame; a few hundred frames settle it.
    CameraView view{};
    for (int i = 0; i < 400; ++i)
        view = advance_camera();
    const float row = static_cast<float>(cell_row(g.playerY));
    // The near half of the player's cell, in front of the player's feet: the mark shows there.
    print_point("cell", view, {0.5f, 0, row + 0.85f}, width, height);
    // The floor one cell to the right, left empty.
    print_point("floor", view, {1.5f, 0, row + 0.85f}, width, height);
    // Beside the platform's left edge, where the player now stands: nothing is drawn there.
    print_point("beside", view, {-1.5f, 0, row + 0.85f}, width, height);
    return 0;
}
