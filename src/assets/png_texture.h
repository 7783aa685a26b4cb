// Decoding a PNG held in memory into an OpenGL texture.
#pragma once

#include <cstddef>

// Makes a new texture object from the PNG in bytes[0, size) and leaves it bound: clamped,
// linear filters, level 0 only, RGBA where the PNG has alpha and RGB otherwise, each side
// stretched to the next power of two (at most GL_MAX_TEXTURE_SIZE), the top row at t = 0.
// Never reads outside the range. Returns 0, making nothing, when the bytes do not decode.
unsigned int bind_png_texture(const unsigned char* bytes, size_t size);
