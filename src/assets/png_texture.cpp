#include "assets/png_texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>

#include <vector>

// Larger sides come only from damaged headers; refusing them spares a huge allocation.
constexpr png_uint_32 largest_png_side = 16384;

static int stretched_side(int side, int largest) {
    int p = 1;
    while (p < side && p < largest)
        p *= 2;
    return p;
}

unsigned int bind_png_texture(const unsigned char* bytes, size_t size) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return 0;
    if (image.width > largest_png_side || image.height > largest_png_side) {
        png_image_free(&image);
        return 0;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return 0;
    }

    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int texWidth = stretched_side(width, largest);
    const int texHeight = stretched_side(height, largest);

    // Rows are packed tightly; keep the caller's alignment.
    GLint unpackAlignment = 4, packAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> stretched;
    const unsigned char* level0 = pixels.data();
    if (texWidth != width || texHeight != height) {
        stretched.resize(static_cast<size_t>(texWidth) * texHeight *
                         PNG_IMAGE_PIXEL_SIZE(image.format));
        gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, pixels.data(), texWidth, texHeight,
                      GL_UNSIGNED_BYTE, stretched.data());
        level0 = stretched.data();
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), texWidth, texHeight, 0, format,
                 GL_UNSIGNED_BYTE, level0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return name;
}
