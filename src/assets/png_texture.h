// Decoding a PNG held in memory into an OpenGL texture.
#pragma once

#include "assets/assets.h"

#include <cstddef>
#include <string>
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

// Writes width x height RGB pixels, packed, their rows bottom first (as glReadPixels gives them),
// as a PNG file at PATH; on failure gives false with a one-line reason and leaves no file.
bool write_png_file(const std::string& path, const unsigned char* rgb, int width, int height,
                    std::string* error);

// Makes a new texture object from a decoded picture and leaves it bound, as bind_png_texture.
unsigned int upload_picture(const DecodedPicture& picture);

// Makes a new texture object from the PNG in bytes[0, size) and leaves it bound: clamped,
// linear filters, level 0 only, RGBA where the PNG has alpha and RGB otherwise, each side
// stretched to the next power of two (at most GL_MAX_TEXTURE_SIZE), the top row at t = 0.
// Never reads outside the range. Returns 0, making nothing, when the bytes do not decode.
unsigned int bind_png_texture(const unsigned char* bytes, size_t size);

// A picture that may never be drawn is kept decoded and made a texture on first use:
// defer_upload keeps it for textures[id] (0 until then), texture_of(id) makes it on its first
// call and returns textures[id], and drop_texture(id) gives back the texture or the picture.
void defer_upload(TextureId id, DecodedPicture picture);
unsigned int texture_of(TextureId id);
void drop_texture(TextureId id);
