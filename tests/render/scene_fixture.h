// Fixtures for the 3D scene's drawing tests: plain geometry seen along an axis, and whole game
// frames probed at world points through the frame's own camera.
#pragma once

#include "offscreen.h"

#include "game/game.h"

#include <gtest/gtest.h>

// Where an axis view looks from.
enum class ViewFrom { Above, Below, Right, Left, Near, Far };

// Untextured, unlit white drawing on black, depth-tested with back faces culled, as a 3D pass
// finds the state; the game state and the input are cleared and the switches at their defaults.
class GeometryTest : public ::testing::Test {
  protected:
    Offscreen screen{640, 480};
    void SetUp() override;
    // Black, with the depth buffer cleared, for the next drawing.
    void clear();
    // An orthographic camera looking along an axis at centre, span units across the width; it
    // sees only what lies within depth of centre along the axis.
    void look_from(ViewFrom side, Vec3f centre, float span, float depth = 50);
    // The scene's 30-degree perspective on the 4:3 screen, seen from eye toward target with y
    // up, between the near and far planes.
    void look_at(Vec3f eye, Vec3f target, double nearPlane, double farPlane);
    Rgba at(float x, float y, float z) const;
    // Something was drawn where the world point lands.
    bool covered(float x, float y, float z) const;
    // The depth buffer where the world point lands: 1 where nothing wrote depth.
    float depth_at(float x, float y, float z) const;
};

// Whole frames of a game on a 4 x 15 platform with the real textures, the player near the
// near edge and the camera settled on the play view.
class SceneTest : public ::testing::Test {
  protected:
    Offscreen screen{640, 480};
    void SetUp() override;
    // Composes one frame as the program does.
    void render();
    // Where the world point lands in the last frame.
    Rgba probe(float x, float y, float z) const;
    // Runs the camera until its glide has settled, so frames show the goal view.
    static void settle_camera();
};

// Colour tests with a tolerance for filtering and lighting.
bool greenish(Rgba c);
bool dark(Rgba c);
int largest_difference(Rgba a, Rgba b);
