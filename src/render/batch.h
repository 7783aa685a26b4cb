// Quads gathered into one draw. GL sends every glBegin/glEnd as a draw of its own, and the
// browser's emulation of GL gives each its own buffer upload and program switches, so what a
// frame draws in many small pieces goes through here. Each quad's corners and normal are moved
// by the model-view matrix on the CPU as the quad is added, and the gathered quads are drawn
// together from vertex arrays under the identity: GL lights, clips and culls them as it would
// have lit, clipped and culled them one by one, in the order they were added.
#pragma once

#include <GL/gl.h>

// The current model-view matrix, taken once for the quads drawn in one frame of reference.
struct BatchFrame {
    float matrix[16]; // column-major, as GL keeps it
    float normal[9];  // the inverse transpose of its upper 3x3, column-major, as GL moves normals
};
BatchFrame batch_frame();

// Opens a batch: until the matching batch_end, added quads are gathered instead of drawn, in
// the GL state of the moment they are drawn. Inside, a change of colour, blending, depth or
// lighting must come after batch_flush; batch_texture flushes by itself. Batches nest, and the
// outermost batch_end draws what is left; outside any batch, each primitive draws at once.
void batch_begin();
void batch_end();
// Draws what is gathered so far.
void batch_flush();
// Binds the texture for the quads that follow, drawing what was gathered under another first.
void batch_texture(GLuint name);

// One quad: corners in the frame's coordinates, in drawing order, with their texture
// coordinates, and one normal for all four.
void batch_quad(const BatchFrame& frame, const float corners[4][3], const float texture[4][2],
                const float normal[3]);

// The window's pixels, counted from its bottom left as glScissor takes them, that the quads
// added since batch_track_begin may cover: the box around their corners as the projection and
// the viewport of that moment put them, a pixel wider each side; the whole viewport when a
// corner lies behind the eye, where the box would not bound the quad. Only quads added here
// count, not drawing of GL's own.
struct BatchBounds {
    int x, y, width, height;
};
void batch_track_begin();
BatchBounds batch_track_end();
