// 3D scene rendering: the game frame's camera, light and passes, the platform and drawing
// primitives, the cubes, player, marks and effects, and the in-game overlay. Drawing reads the
// game state; the camera memory and the message lines' scroll move on as a frame is drawn,
// through the core's advance_camera and advance_message_scroll.
#pragma once

void draw_game_scene();
// The title screen: the greeting, or the picture with its blinking prompt and switch menu.
void draw_title();
// Gives back the title picture's copy on the screen's scale; a new video mode makes it again.
void forget_title_copy();
// The frames counted in the last second, at the bottom left, while the switch asks for it.
void draw_fps_overlay(int fps);
// "REPLAY" with the speed and pause at the bottom left while a recording is watched, above the
// frame counter when that shows.
void draw_watch_mark();
// The high score table over the title while Tab shows it.
void draw_scores_overlay();

// Primitives, drawn at the current model-view matrix.
void draw_face_quad();
void draw_unit_cube();
void draw_marker_triangle();

// Platform.
void draw_row_floor();
void draw_row_sides();
void draw_end_wall(); // leaves the matrix rotated and moved
// The platform's passes in the frame: the opaque floor with the walls that close the bonus
// count's cuts, the translucent floor over the reflection (FloorOverDrawnReflection: only where
// the reflection wrote depth, unless the platform is split), and the sides of the split platform.
enum PlatformPass : int {
    FloorWithCutWalls,
    FloorOverReflection,
    SplitSides,
    FloorOverDrawnReflection
};
struct BatchBounds;
// With FloorOverDrawnReflection, reflection (when given) bounds what the reflection drew: the
// floor is rasterized only within it.
void draw_platform(PlatformPass pass, const BatchBounds* reflection = nullptr);
void draw_platform_body();
void draw_reward_row();

// Cubes, player, marks and effects.
void draw_cube_field(bool withGlow);
// The depth of the hidden cubes alone, which they do not write as they are drawn, and no colour.
void draw_hidden_cube_depth();
void draw_player();
void draw_debris();
void draw_mark_squares();
void draw_row_break_glow();
void draw_mark_arrows();

// The 2D overlay in the 640x480 virtual screen.
void draw_overlay();
