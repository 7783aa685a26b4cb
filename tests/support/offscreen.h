// An offscreen OpenGL context (OSMesa) for drawing tests, with pixel probes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    int r, g, b, a;
};

class Offscreen {
  public:
    // Makes a width x height RGBA context with a 16-bit depth buffer current.
    Offscreen(int width, int height);
    ~Offscreen();
    bool ok() const { return context_ != nullptr; }
    // Pixel at (x, y) with y counted from the top, as on screen. Call after drawing.
    Rgba pixel(int x, int y) const;
    // Writes the buffer as a binary PPM, top row first, for a look by eye.
    bool save_ppm(const std::string& path) const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void* context_;
    int width_, height_;
    std::vector<uint8_t> buffer_;
};

// Projects a world point with the current model-view and projection matrices and viewport;
// gives window x and y counted from the top. False when the point is behind the camera.
bool project_point(double x, double y, double z, double* sx, double* sy);

// Channel-wise comparison within a tolerance.
bool near_colour(Rgba actual, Rgba expected, int tolerance);
std::string describe(Rgba c);
