/*
 * Draws into a plain byte buffer through OSMesa and reads the result back as pixels. The
 * constructor makes its context current over buffer_, so later GL calls land there, and pixel and
 * save_ppm read the bytes straight from it after a glFinish. context_ is set only once both
 * creation and make-current have succeeded, which is what ok reports.
 */
#include "offscreen.h"

#include <GL/osmesa.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

Offscreen::Offscreen(int width, int height)
    : context_(nullptr), width_(width), height_(height),
      buffer_(static_cast<size_t>(width) * height * 4) {
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 16, 8, 0, nullptr);
    if (!ctx) return;
    if (!OSMesaMakeCurrent(ctx, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        OSMesaDestroyContext(ctx);
        return;
    }
    // Row 0 of the buffer is now the bottom of the picture; pixel relies on this when it flips y.
    OSMesaPixelStore(OSMESA_Y_UP, 1);
    context_ = ctx;
    glViewport(0, 0, width, height);
}

Offscreen::~Offscreen() {
    if (context_) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

Rgba Offscreen::pixel(int x, int y) const {
    glFinish();
    // For a height of 100, y 0 reads buffer row 99, the top one. x and y must lie inside the
    // picture.
    const uint8_t* p = &buffer_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Offscreen::save_ppm(const std::string& path) const {
    glFinish();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Rgba c = pixel(x, y);
            uint8_t rgb[3] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                              static_cast<uint8_t>(c.b)};
            std::fwrite(rgb, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

bool project_point(double x, double y, double z, double* sx, double* sy) {
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble wx, wy, wz;
    if (!gluProject(x, y, z, model, proj, view, &wx, &wy, &wz)) return false;
    // A depth outside 0..1 is cut off by the near or far plane; sx and sy are then left as they
    // were.
    if (wz < 0 || wz > 1) return false;
    *sx = wx;
    *sy = view[3] - 1 - wy;
    return true;
}

bool near_colour(Rgba actual, Rgba expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string describe(Rgba c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}
