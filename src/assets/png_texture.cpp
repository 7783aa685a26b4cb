#include "assets/png_texture.h"

#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

// Larger sides come only from damaged headers; refusing them spares a huge allocation.
constexpr png_uint_32 largest_png_side = 16384;
// Deflate makes at most this many bytes out of one.
constexpr double largest_inflation = 1032;
// Texels stretched at a time between uploads: the whole stretched picture is never held.
constexpr size_t strip_bytes = 64 * 1024;

namespace {

struct DeferredUpload {
    bool waiting = false;
    DecodedPicture picture;
};
DeferredUpload deferred_uploads[TextureCount];

int stretched_side(int side, int largest) {
    int p = 1;
    while (p < side && p < largest)
        p *= 2;
    return p;
}

// Every row holds a filter byte and at least one bit per pixel, all deflated: a picture whose
// least possible data could not come out of the bytes is damaged, and is refused before any
// memory is taken for it.
bool fits_in(const png_image& image, size_t size) {
    const double leastData = static_cast<double>(image.height) * (1 + (image.width + 7.0) / 8);
    return leastData <= largest_inflation * static_cast<double>(size);
}

// How one side of the picture maps onto the side of the texture: each texel is the average of
// the source pixels under a box as wide as the step between texels (at least one pixel),
// centred on the texel and cut at the picture's edges.
struct SideMap {
    std::vector<int> first; // by texel: its first source pixel
    std::vector<int> count; // by texel: how many source pixels it averages
    std::vector<int> at;    // by texel: where its weights start in weights
    std::vector<float> weights;
};

SideMap map_side(int source, int texels) {
    SideMap map;
    const double step = static_cast<double>(source) / texels;
    const double half = std::max(step, 1.0) / 2;
    for (int t = 0; t < texels; ++t) {
        const double centre = step * (t + 0.5);
        const double low = std::max(centre - half, 0.0);
        const double high = std::min(centre + half, static_cast<double>(source));
        const int first = static_cast<int>(low);
        map.first.push_back(first);
        map.at.push_back(static_cast<int>(map.weights.size()));
        int n = 0;
        for (int p = first; p < high; ++p, ++n)
            map.weights.push_back(static_cast<float>(
                (std::min(high, p + 1.0) - std::max(low, 1.0 * p)) / (high - low)));
        map.count.push_back(n);
    }
    return map;
}

// Texture rows [row, row + rows) of the picture stretched by the two maps.
void stretch_rows(const unsigned char* pixels, int width, int channels, const SideMap& across,
                  const SideMap& down, int row, int rows, unsigned char* out) {
    const size_t texWidth = across.first.size();
    std::vector<float> line(static_cast<size_t>(width) * channels);
    for (int y = row; y < row + rows; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        for (int k = 0; k < down.count[y]; ++k) {
            const float w = down.weights[down.at[y] + k];
            const unsigned char* source =
                pixels + static_cast<size_t>(down.first[y] + k) * line.size();
            for (size_t i = 0; i < line.size(); ++i)
                line[i] += w * source[i];
        }
        for (size_t x = 0; x < texWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                float sum = 0;
                for (int k = 0; k < across.count[x]; ++k)
                    sum += across.weights[across.at[x] + k] *
                           line[static_cast<size_t>(across.first[x] + k) * channels + c];
                *out++ = static_cast<unsigned char>(std::min(sum + 0.5f, 255.0f));
            }
    }
}

} // namespace

bool decode_png(const unsigned char* bytes, size_t size, DecodedPicture* picture) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    if (image.width > largest_png_side || image.height > largest_png_side ||
        !fits_in(image, size)) {
        png_image_free(&image);
        return false;
    }
    picture->alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = picture->alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    picture->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->opaque = true;
    if (picture->alpha)
        for (size_t i = 3; i < picture->pixels.size() && picture->opaque; i += 4)
            picture->opaque = picture->pixels[i] == 255;
    return true;
}

unsigned int upload_picture(const DecodedPicture& picture) {
    const GLenum format = picture.alpha ? GL_RGBA : GL_RGB;
    const int channels = picture.alpha ? 4 : 3;
    const int width = picture.width;
    const int height = picture.height;
    const unsigned char* pixels = picture.pixels.data();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int texWidth = stretched_side(width, largest);
    const int texHeight = stretched_side(height, largest);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are packed tightly; keep the caller's alignment.
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texWidth == width && texHeight == height) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                     GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), texWidth, texHeight, 0, format,
                     GL_UNSIGNED_BYTE, nullptr);
        const SideMap across = map_side(width, texWidth);
        const SideMap down = map_side(height, texHeight);
        const size_t rowBytes = static_cast<size_t>(texWidth) * channels;
        const int stripRows = static_cast<int>(std::max<size_t>(1, strip_bytes / rowBytes));
        std::vector<unsigned char> strip(rowBytes * std::min(stripRows, texHeight));
        for (int row = 0; row < texHeight; row += stripRows) {
            const int rows = std::min(stripRows, texHeight - row);
            stretch_rows(pixels, width, channels, across, down, row, rows, strip.data());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, texWidth, rows, format, GL_UNSIGNED_BYTE,
                            strip.data());
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    return name;
}

unsigned int bind_png_texture(const unsigned char* bytes, size_t size) {
    DecodedPicture picture;
    return decode_png(bytes, size, &picture) ? upload_picture(picture) : 0;
}

void defer_upload(TextureId id, DecodedPicture picture) {
    deferred_uploads[id] = {true, std::move(picture)};
    textures[id] = 0;
    texture_opaque[id] = false;
}

unsigned int texture_of(TextureId id) {
    DeferredUpload& deferred = deferred_uploads[id];
    if (deferred.waiting) {
        textures[id] = upload_picture(deferred.picture);
        texture_opaque[id] = deferred.picture.opaque;
        deferred = DeferredUpload{};
    }
    return textures[id];
}

bool write_png_file(const std::string& path, const unsigned char* rgb, int width, int height,
                    std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride runs from the last row up: the file's top row is the picture's.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb, stride, nullptr)) return true;
    *error = image.message[0] ? image.message : "it could not be written";
    png_image_free(&image);
    std::remove(path.c_str());
    return false;
}

void drop_texture(TextureId id) {
    deferred_uploads[id] = DeferredUpload{};
    if (textures[id] == 0) return;
    glDeleteTextures(1, &textures[id]);
    textures[id] = 0;
}
