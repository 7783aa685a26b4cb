// Internals shared by the files of the 3D scene.
#pragma once

#include "assets/assets.h"
#include "game/game.h"

// The camera the last game frame was drawn from; tests project their probes with it.
extern Vec3f scene_eye;
extern Vec3f scene_target;

// Binds one of the loaded textures; a texture that did not load (name 0) draws untextured.
void bind_texture(TextureId id);
// Binds the look of a cube type; disguised shows Green and Black as Normal. NoCube binds
// nothing, so the previous binding stays.
void bind_cube_texture(CubeType type, bool disguised);

// Rises from 0 at f = 1 to 1 at f = 0.7 and falls back to 0 at f = 0: the height profile of
// the capture light column and the row-break curtain.
float light_envelope(float f);

// Translucent drawing over what is already there.
void enable_alpha_blend();
// Additive, unculled, undepth-tested light walls; end_light_glow restores the scene's state.
void begin_light_glow();
void end_light_glow();

// The current projection times model-view, taken once to tell many boxes outside the view.
struct ViewVolume {
    double clip[16]; // column-major, as GL keeps matrices
};
ViewVolume current_view_volume();
// True when the box from lo to hi, in the frame the volume was taken in, lies wholly outside
// it: drawing in the box would give no pixel, so it can be left out. Boxes that touch the
// volume, or come within a small margin of it, count as inside.
bool outside_view(const ViewVolume& view, Vec3f lo, Vec3f hi);

// How far the row being counted has slid toward the near end, 0 to 1.
float bonus_row_slide();
