#include "render/batch.h"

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

} // namespace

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
        out.texture[0] = texture[k][0];
        out.texture[1] = texture[k][1];
    }
    if (batch.depth == 0) batch_flush();
}
