// Decoding a PNG held in memory into an OpenGL texture.
#pragma once

#include <cstddef>
#include <vector>

// A PNG decoded in memory, ready to be made a texture.
struct DecodedPicture {
    std::vector<unsigned char> pixels; // rows top first, packed
    int width = 0;
    int height = 0;
    bool alpha = false; // RGBA where true, RGB otherwise
    bool opaque = true; // no pixel's alpha is below full
};

// Decodes the PNG in bytes[0, size) without reading outside the range; false when the bytes do
// not decode. Needs no GL, so it may run on any thread.
bool decode_png(const unsigned char* bytes, size_t size, DecodedPicture* picture);

// Makes a new texture object from a decoded picture and leaves it bound, as bind_png_texture.
unsigned int upload_picture(const DecodedPicture& picture);

// Makes a new texture object from the PNG in bytes[0, size) and leaves it bound: clamped,
// linear filters, level 0 only, RGBA where the PNG has alpha and RGB otherwise, each side
// stretched to the next power of two (at most GL_MAX_TEXTURE_SIZE), the top row at t = 0.
// Never reads outside the range. Returns 0, making nothing, when the bytes do not decode.
unsigned int bind_png_texture(const unsigned char* bytes, size_t size);
