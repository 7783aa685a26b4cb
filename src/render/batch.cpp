#include "render/batch.h"

#include <algorithm>
#include <cmath>

namespace {

struct Corner {
    GLfloat position[3];
    GLfloat normal[3];
    GLfloat texture[2];
};

// A few hundred cubes' worth; a fuller batch is drawn and started again.
constexpr int capacity = 4096;

struct Batch {
    Corner corners[capacity];
    int count = 0;
    int depth = 0;             // how many batch_begin calls are open
    GLuint texture = 0;        // bound by batch_texture for the gathered quads
    bool textureKnown = false; // false once something else may have bound another
};

Batch batch;

// The box the tracked quads' corners span, in the window's pixels.
struct Tracking {
    bool on = false;
    bool behindEye = false; // a corner at or behind the eye's plane: the box bounds nothing
    float projection[16];
    int viewport[4];
    float lo[2], hi[2];
};

Tracking tracking;

void track_corner(const GLfloat eye[3]) {
    const float* p = tracking.projection;
    float clip[4];
    for (int i = 0; i < 4; ++i)
        clip[i] = p[i] * eye[0] + p[4 + i] * eye[1] + p[8 + i] * eye[2] + p[12 + i];
    if (!(clip[3] > 1e-6f)) {
        tracking.behindEye = true;
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const float ndc = clip[axis] / clip[3];
        const float window =
            tracking.viewport[axis] + (ndc + 1) * 0.5f * tracking.viewport[2 + axis];
        tracking.lo[axis] = std::min(tracking.lo[axis], window);
        tracking.hi[axis] = std::max(tracking.hi[axis], window);
    }
}

} // namespace

void batch_track_begin() {
    tracking.on = true;
    tracking.behindEye = false;
    glGetFloatv(GL_PROJECTION_MATRIX, tracking.projection);
    glGetIntegerv(GL_VIEWPORT, tracking.viewport);
    for (int axis = 0; axis < 2; ++axis) {
        tracking.lo[axis] = HUGE_VALF;
        tracking.hi[axis] = -HUGE_VALF;
    }
}

BatchBounds batch_track_end() {
    tracking.on = false;
    const int* v = tracking.viewport;
    if (tracking.behindEye) return {v[0], v[1], v[2], v[3]};
    if (tracking.lo[0] > tracking.hi[0]) return {v[0], v[1], 0, 0}; // nothing was added
    int lo[2], hi[2];
    for (int axis = 0; axis < 2; ++axis) {
        // Clamped to the viewport first, so a far corner's huge coordinate stays an int.
        const float first = static_cast<float>(v[axis]), last = first + v[2 + axis];
        lo[axis] = static_cast<int>(std::floor(std::clamp(tracking.lo[axis], first, last))) - 1;
        hi[axis] = static_cast<int>(std::ceil(std::clamp(tracking.hi[axis], first, last))) + 1;
    }
    return {lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
}

BatchFrame batch_frame() {
    BatchFrame frame;
    glGetFloatv(GL_MODELVIEW_MATRIX, frame.matrix);
    // The cofactors of the upper 3x3 over its determinant: the inverse's transpose, which keeps
    // normals at right angles to surfaces under scales of any sign.
    const float* m = frame.matrix;
    const float a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
    float cofactor[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    const float det =
        a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
    const float scale = det != 0 ? 1 / det : 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            frame.normal[c * 3 + r] = cofactor[r][c] * scale;
    return frame;
}

void batch_begin() {
    ++batch.depth;
}

void batch_end() {
    if (--batch.depth == 0) batch_flush();
}

void batch_flush() {
    batch.textureKnown = false;
    if (batch.count == 0) return;
    glPushMatrix();
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Corner), batch.corners[0].position);
    glNormalPointer(GL_FLOAT, sizeof(Corner), batch.corners[0].normal);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), batch.corners[0].texture);
    glDrawArrays(GL_QUADS, 0, batch.count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    batch.count = 0;
}

void batch_texture(GLuint name) {
    if (batch.textureKnown && batch.texture == name) return;
    batch_flush();
    glBindTexture(GL_TEXTURE_2D, name);
    batch.texture = name;
    // Only inside a batch does nothing else bind between two quads.
    batch.textureKnown = batch.depth > 0;
}

void batch_quad(const BatchFrame& frame, const float corners[4][3], const float texture[4][2],
                const float normal[3]) {
    if (batch.count + 4 > capacity) {
        const bool known = batch.textureKnown;
        batch_flush();
        batch.textureKnown = known;
    }
    const float* m = frame.matrix;
    const float* n = frame.normal;
    GLfloat moved[3];
    for (int i = 0; i < 3; ++i)
        moved[i] = n[i] * normal[0] + n[3 + i] * normal[1] + n[6 + i] * normal[2];
    for (int k = 0; k < 4; ++k) {
        Corner& out = batch.corners[batch.count++];
        const float* p = corners[k];
        for (int i = 0; i < 3; ++i) {
            out.position[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
            out.normal[i] = moved[i];
        }
        if (tracking.on) track_corner(out.position);
        out.texture[0] = texture[k][0];
        out.texture[1] = texture[k][1];
    }
    if (batch.depth == 0) batch_flush();
}
