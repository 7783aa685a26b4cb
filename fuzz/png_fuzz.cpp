// Any bytes as a PNG entry: the binder decodes them into a texture in an offscreen context, or
// refuses them with 0, never reading outside the bytes. The mutator mends the check sums of
// the chunks it changes, or nearly every change would be refused at the first damaged chunk.
#include "assets/png_texture.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

// A small offscreen context, current for the whole run and destroyed at its end.
struct Context {
    unsigned char pixels[16 * 16 * 4];
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    bool current = context && OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, 16, 16);
    ~Context() {
        if (context) OSMesaDestroyContext(context);
    }
};

uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Rewrites the check sum of every whole chunk after the 8-byte signature.
void mend_check_sums(uint8_t* data, size_t size) {
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = big_endian(data + at);
        if (length > size - at - 12) return;
        uint8_t* sum = data + at + 8 + length;
        const uLong crc = crc32(0, data + at + 4, length + 4);
        sum[0] = static_cast<uint8_t>(crc >> 24);
        sum[1] = static_cast<uint8_t>(crc >> 16);
        sum[2] = static_cast<uint8_t>(crc >> 8);
        sum[3] = static_cast<uint8_t>(crc);
        at += 12 + length;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int) {
    size = LLVMFuzzerMutate(data, size, max_size);
    mend_check_sums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Context offscreen;
    if (!offscreen.current) std::abort();
    GLuint texture = bind_png_texture(data, size);
    if (texture != 0) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (static_cast<GLuint>(bound) != texture) std::abort();
        glDeleteTextures(1, &texture);
    }
    return 0;
}
