// Pictures become textures: the whole shipped set through the archive, and the PNG binder on
// small pictures made here.
#include "assets/assets_platform.h"
#include "assets/png_texture.h"
#include "archive_fixture.h"
#include "offscreen.h"
#include "test_textures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <sys/mount.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// What GL reports about a texture. alphaBits is 0 when its internal format has no alpha, and
// level1Width is 0 when no second mipmap level was defined.
struct TextureInfo {
    int width, height, alphaBits, level1Width;
    GLint wrapS, wrapT, minFilter, magFilter;
};

// Leaves the texture bound, and bound_texels relies on that. A test that checks what a load left
// bound must do so before calling this.
TextureInfo describe_texture(unsigned int name) {
    TextureInfo info{};
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &info.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &info.alphaBits);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &info.level1Width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &info.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &info.wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &info.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &info.magFilter);
    return info;
}

// Level 0 of the bound texture as RGBA rows, top row (t = 0) first.
std::vector<unsigned char> bound_texels(int width, int height) {
    // The size must be that of the real level 0: glGetTexImage writes the whole level and is told
    // nothing about the buffer's length.
    std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 4);
    // RGBA rows are multiples of 4 bytes, so only a pack alignment of 8 could add padding, at odd
    // widths. Setting 1 rules that out.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // For a texture without alpha GL returns 255 here, which the binder test expects of its opaque
    // cases.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

GLint bound_texture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// The pixels, rows top first, as a PNG in the given libpng format.
std::vector<unsigned char> encode_png(int width, int height, png_uint_32 format,
                                      const std::vector<unsigned char>& pixels) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    // The first call has no buffer and only reports the size needed. The second writes the file
    // and sets size to the bytes used, to which the vector is then trimmed.
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// A width x height PNG in the given libpng format: in colour the top row red and the others
// blue, in grey the top row light and the others dark; alpha, where the format has it, 128.
std::vector<unsigned char> make_png(int width, int height, png_uint_32 format) {
    // Grey has 1 channel, grey and alpha 2, RGB 3 and RGBA 4. Alpha is the last of them, hence
    // index channels - 1 below. Green is never set and stays at the vector's 0.
    const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
            if (format & PNG_FORMAT_FLAG_COLOR) {
                p[0] = y == 0 ? 255 : 0;
                p[2] = y == 0 ? 0 : 255;
            } else {
                p[0] = y == 0 ? 200 : 50;
            }
            if (format & PNG_FORMAT_FLAG_ALPHA) p[channels - 1] = 128;
        }
    return encode_png(width, height, format, pixels);
}

} // namespace

TEST(Textures, ShippedPicturesLoadStretchedToPowersOfTwo) {
    // Texture calls need a current GL context, so this comes before the load. Nothing is drawn, so
    // a tiny surface will do.
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    load_all_textures();
    // Each load leaves its texture bound, so the title picture is the last one bound.
    EXPECT_EQ(bound_texture(), static_cast<GLint>(textures[TexVt]));

    // Sizes here are those of the textures: each side goes up to the next power of two, so 640 x
    // 480 becomes 1024 x 512, while sides of 64 and 512 stay as they are.
    const struct {
        TextureId id;
        int width, height;
        bool alpha;
    } expected[] = {
        {TexFace, 64, 64, false},     {TexAdvface, 64, 64, false}, {TexForface, 64, 64, false},
        {TexTransp, 64, 64, true},    {TexWhite, 64, 64, true},    {TexFont1, 512, 512, true},
        {TexMavuko, 1024, 512, true}, {TexVt, 1024, 512, true},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(texture_names[e.id]);
        ASSERT_NE(textures[e.id], 0u);
        // Two ids sharing one texture name would show the same picture, so each name is compared
        // with all the others.
        for (const auto& other : expected) {
            if (other.id != e.id) {
                EXPECT_NE(textures[e.id], textures[other.id]);
            }
        }
        const TextureInfo info = describe_texture(textures[e.id]);
        EXPECT_EQ(info.width, e.width);
        EXPECT_EQ(info.height, e.height);
        EXPECT_EQ(info.alphaBits > 0, e.alpha);
        EXPECT_EQ(info.level1Width, 0) << "only level 0 is stored";
        EXPECT_EQ(info.wrapS, GL_CLAMP);
        EXPECT_EQ(info.wrapT, GL_CLAMP);
        // A mipmapping filter would make a texture that has only level 0 incomplete, and it could
        // not be sampled; this check belongs with the one for level 1.
        EXPECT_EQ(info.minFilter, GL_LINEAR);
        EXPECT_EQ(info.magFilter, GL_LINEAR);
    }

    // The light column is opaque at t = 0 (the picture's top row) and clear at its bottom.
    glBindTexture(GL_TEXTURE_2D, textures[TexWhite]);
    const std::vector<unsigned char> white = bound_texels(64, 64);
    EXPECT_EQ(white[3], 255);
    // The alpha byte of the first texel in row 63, the last row of 64 RGBA texels.
    EXPECT_EQ(white[63 * 64 * 4 + 3], 0);
}

TEST(Textures, TestSupportLoadsTheSamePictures) {
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(load_test_textures());
    // Checked before describe_texture is called, since that binds other textures.
    EXPECT_EQ(bound_texture(), static_cast<GLint>(textures[TexVt]));
    EXPECT_EQ(describe_texture(textures[TexMavuko]).width, 1024);
    EXPECT_EQ(describe_texture(textures[TexAdvface]).alphaBits, 0);
}

TEST(PngBinder, AlphaOnlyWhereThePictureHasItAndTopRowAtT0) {
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    const struct {
        const char* what;
        png_uint_32 format;
        bool alpha;
    } cases[] = {
        {"grey", PNG_FORMAT_GRAY, false},
        {"grey and alpha", PNG_FORMAT_GA, true},
        {"RGB", PNG_FORMAT_RGB, false},
        {"RGBA", PNG_FORMAT_RGBA, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 3 x 5 stretches to 4 x 8; rows of 3 RGB texels are not 4-byte aligned.
        const std::vector<unsigned char> png = make_png(3, 5, c.format);
        GuardedBytes bytes(png);
        // Set explicitly so that the value read back after the call has something known to be
        // compared with.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const unsigned int name = bind_png_texture(bytes.data(), bytes.size());
        ASSERT_NE(name, 0u);
        EXPECT_EQ(bound_texture(), static_cast<GLint>(name));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4) << "the caller's unpack alignment is kept";
        const TextureInfo info = describe_texture(name);
        EXPECT_EQ(info.width, 4);
        EXPECT_EQ(info.height, 8);
        EXPECT_EQ(info.alphaBits > 0, c.alpha);
        const std::vector<unsigned char> texels = bound_texels(4, 8);
        const unsigned char* top = &texels[0];
        // Row 7 is the last of 8, with 4 texels of 4 bytes in each row, so it starts at byte 112.
        const unsigned char* bottom = &texels[7 * 4 * 4];
        // The texture's first and last rows each fall within a single row of the picture, so
        // stretching 5 rows to 8 does not mix their colours. The limits only leave room for
        // rounding.
        if (c.format & PNG_FORMAT_FLAG_COLOR) {
            EXPECT_GT(top[0], 200);
            EXPECT_LT(top[2], 50);
            EXPECT_LT(bottom[0], 50);
            EXPECT_GT(bottom[2], 200);
        } else {
            EXPECT_GT(top[0], 150);
            EXPECT_LT(bottom[0], 100);
        }
        // The alpha is 128 throughout, so averaging cannot change it; one step of tolerance covers
        // GL's conversions.
        EXPECT_NEAR(top[3], c.alpha ? 128 : 255, 1);
    }
}

// A picture counts as opaque, and may be drawn without blending, only when no pixel's alpha
// is below full: the last pixel alone decides the last case.
TEST(PngBinder, OpaqueOnlyWhenEveryPixelIsFullyOpaque) {
    const struct {
        const char* what;
        png_uint_32 format;
        unsigned char lastAlpha;
        bool opaque;
    } cases[] = {
        {"RGB", PNG_FORMAT_RGB, 0, true},
        {"RGBA, all full", PNG_FORMAT_RGBA, 255, true},
        {"RGBA, the last pixel 254", PNG_FORMAT_RGBA, 254, false},
        {"grey and alpha, all full", PNG_FORMAT_GA, 255, true},
        {"grey and alpha, the last pixel clear", PNG_FORMAT_GA, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int channels = PNG_IMAGE_SAMPLE_CHANNELS(c.format);
        // Every byte starts at 255, so in the formats with alpha all pixels are opaque until the
        // last one is changed. No GL context is needed, as decoding works on memory alone.
        std::vector<unsigned char> pixels(5 * 3 * channels, 255);
        // Alpha comes last in a pixel, so the last byte is the last pixel's alpha. The RGB case
        // has none, and its lastAlpha of 0 goes unused.
        if (c.format & PNG_FORMAT_FLAG_ALPHA) pixels.back() = c.lastAlpha;
        const std::vector<unsigned char> png = encode_png(5, 3, c.format, pixels);
        DecodedPicture picture;
        ASSERT_TRUE(decode_png(png.data(), png.size(), &picture));
        EXPECT_EQ(picture.opaque, c.opaque);
    }
}

// Each texel averages the pixels under a box one texel wide, cut at the picture's edges: the
// edge texels take nothing from the opposite edge.
TEST(PngBinder, StretchingAveragesTheCoveredPixels) {
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    // The expected numbers fit a box one picture pixel wide around each texel's centre. For 3
    // pixels to 4 texels, texel 1 is centred at 1.125 and covers 0.625 to 1.625: 3/8 of red and
    // 5/8 of green, or 96 and 159. Texel 0 reaches past the left edge, is cut there and stays pure
    // red.
    const struct {
        const char* what;
        int width, height;
        std::vector<unsigned char> rgb;
        int texWidth, texHeight;
        std::vector<int> expected; // RGB of the texture's texels, top row first
    } cases[] = {
        {"3 x 1 to 4 x 1",
         3,
         1,
         {255, 0, 0, 0, 255, 0, 0, 0, 255},
         4,
         1,
         {255, 0, 0, 96, 159, 0, 0, 159, 96, 0, 0, 255}},
        {"1 x 3 to 1 x 4",
         1,
         3,
         {0, 0, 0, 200, 200, 200, 40, 40, 40},
         1,
         4,
         {0, 0, 0, 125, 125, 125, 140, 140, 140, 40, 40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> png = encode_png(c.width, c.height, PNG_FORMAT_RGB, c.rgb);
        const unsigned int name = bind_png_texture(png.data(), png.size());
        ASSERT_NE(name, 0u);
        const TextureInfo info = describe_texture(name);
        // These must stop the test: with a larger texture, bound_texels would get a buffer too
        // small for what GL writes.
        ASSERT_EQ(info.width, c.texWidth);
        ASSERT_EQ(info.height, c.texHeight);
        const std::vector<unsigned char> texels = bound_texels(c.texWidth, c.texHeight);
        // Expected values come in threes and texels in fours, so the index steps over alpha: i =
        // 5, the blue of texel 1, reads byte 6.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(texels[i / 3 * 4 + i % 3], c.expected[i], 1) << "channel " << i;
    }
}

TEST(PngBinder, BytesThatDoNotDecodeGiveNoTexture) {
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    const std::vector<unsigned char> face = read_data_file("face.png");
    // Makes the slices of 8 and 33 bytes below valid.
    ASSERT_GT(face.size(), 100u);
    std::vector<unsigned char> damaged = face;
    // Built from a range rather than as a C string, because PNG bytes contain zeros that would end
    // the text early.
    const std::string text(face.begin(), face.end());
    const size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk's type takes four bytes, so this is the seventh byte of its data. The signature
    // and header stay intact, and the failure can only come while the pixels are read.
    damaged[idat + 10] ^= 0x5a; // the pixel data no longer matches its check sum
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"nothing", {}},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"signature only", std::vector<unsigned char>(face.begin(), face.begin() + 8)},
        {"header only", std::vector<unsigned char>(face.begin(), face.begin() + 33)},
        {"cut in half", std::vector<unsigned char>(face.begin(), face.begin() + face.size() / 2)},
        {"damaged pixel data", damaged},
    };
    // A good texture is bound first, so that a failed call which binds 0 or a half-made texture
    // shows up as a changed binding.
    const unsigned int before = bind_png_texture(face.data(), face.size());
    ASSERT_NE(before, 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Flush against an inaccessible page: a read past the end would fault.
        GuardedBytes bytes(c.bytes);
        EXPECT_EQ(bind_png_texture(bytes.data(), bytes.size()), 0u);
        EXPECT_EQ(bound_texture(), static_cast<GLint>(before)) << "nothing new is bound";
    }
}

TEST(Textures, AnUndecodablePictureIsTextureZeroAndTheOthersStillLoad) {
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    std::vector<ZipEntry> entries = data_entries();
    // Only the picture's bytes are halved before packing. The entry is still found under its name,
    // so the load fails at decoding and not at the archive.
    for (ZipEntry& e : entries)
        if (e.name == "forface.PNG") e.bytes.resize(e.bytes.size() / 2);
    ServedArchive served(make_zip(entries));
    load_all_textures();
    EXPECT_EQ(textures[TexForface], 0u);
    // The bad picture must not end the loading: textures that come after it in the list have to be
    // there as well.
    for (int i = 0; i < TextureCount; ++i) {
        if (i != TexForface) {
            EXPECT_NE(textures[i], 0u) << texture_names[i];
        }
    }
}

TEST(TexturesDeathTest, AMissingPictureEndsWithItsMessage) {
    // A fresh process: the GL context's threads do not survive a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ServedArchive served(make_zip(data_entries({"mavuko.png"})));
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    // In the threadsafe style the child runs this test again from its start, so it sets up its own
    // archive and GL context before it reaches the statement.
    EXPECT_EXIT(
        {
            messages_to_standard_error();
            load_all_textures();
        },
        ::testing::ExitedWithCode(0),
        "Fatal: Corrupted EXE file, re-download please!\n\nInternal error: file not found\\.");
}

TEST(Textures, LoadedAheadOfTheWindowTheyAreTheSame) {
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    load_all_textures();
    // Copies of the pixels, not texture names: the second load writes new names into the same
    // array.
    std::vector<std::vector<unsigned char>> direct;
    for (int i = 0; i < TextureCount; ++i) {
        // Describing the texture also binds it, so it has to come before the texels are read.
        const TextureInfo info = describe_texture(textures[i]);
        direct.push_back(bound_texels(info.width, info.height));
    }
    // The order matters: reading starts, is waited for, and only then are textures made, which is
    // the step that needs the GL context.
    start_loading_assets();
    finish_loading_assets();
    upload_loaded_textures();
    EXPECT_EQ(bound_texture(), static_cast<GLint>(textures[TexVt])) << "the last one stays bound";
    EXPECT_EQ(textures[TexMavuko], 0u) << "the greeting's waits for its first frame";
    for (int i = 0; i < TextureCount; ++i) {
        SCOPED_TRACE(texture_names[i]);
        // Goes through texture_of and not the array, because the greeting's entry is still 0 and
        // its texture is made on this first request.
        const TextureInfo info = describe_texture(texture_of(static_cast<TextureId>(i)));
        EXPECT_EQ(bound_texels(info.width, info.height), direct[i]);
    }
    // The greeting has an alpha channel, yet every pixel in it is full, so it counts as opaque.
    EXPECT_TRUE(texture_opaque[TexMavuko]);
    drop_texture(TexMavuko);
    // The array held 0 before the first request as well, so texture_of must tell a texture not yet
    // made from one that was given back.
    EXPECT_EQ(texture_of(TexMavuko), 0u) << "once given back it is not made again";
}

TEST(TexturesDeathTest, AMissingPictureLoadedAheadEndsWithItsMessageOnceTheWindowIsOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ServedArchive served(make_zip(data_entries({"vt.png"})));
    Offscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    EXPECT_EXIT(
        {
            messages_to_standard_error();
            start_loading_assets();
            finish_loading_assets();
            std::fputs("video mode set\n", stderr);
            upload_loaded_textures();
        },
        ::testing::ExitedWithCode(0),
        "video mode set\nFatal: Corrupted EXE file, re-download please!\n\nInternal error: file "
        "not found\\.");
}

namespace {

// The writer takes rows bottom first, as the frame is read: the file's first row is the last
// one given, and the decoder reads back every pixel. A folder that is not there is refused with
// a reason and leaves no file.
TEST(PngWriter, WritesRowsBottomFirstAndRefusesWhereItCannotWrite) {
    const int width = 3, height = 2;
    const std::vector<unsigned char> bottomFirst = {
        10,  20,  30,  40,  50,  60,  70,  80,  90,  // the bottom row
        100, 110, 120, 130, 140, 150, 160, 170, 180, // the top row
    };
    const std::string path = testing::TempDir() + "png_writer_test.png";
    std::string error;
    ASSERT_TRUE(write_png_file(path, bottomFirst.data(), width, height, &error)) << error;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> bytes;
    // c is an int so that a byte of 255 is not taken for EOF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    // Removed before the checks, so a failing one leaves no file in the temporary folder.
    std::remove(path.c_str());
    DecodedPicture picture;
    ASSERT_TRUE(decode_png(bytes.data(), bytes.size(), &picture));
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    // Without alpha a pixel takes three bytes, which the comparison with 18 expected bytes depends
    // on.
    ASSERT_FALSE(picture.alpha);
    // A row is 3 pixels of 3 bytes, so the top row starts at byte 9. The expected picture is the
    // two rows swapped: 100, 110 and so on first, then 10, 20.
    const std::vector<unsigned char> topFirst(bottomFirst.begin() + 9, bottomFirst.end());
    std::vector<unsigned char> expected = topFirst;
    expected.insert(expected.end(), bottomFirst.begin(), bottomFirst.begin() + 9);
    EXPECT_EQ(picture.pixels, expected);

    const std::string nowhere = testing::TempDir() + "no-such-folder/shot.png";
    // Emptied so that any text found afterwards comes from the refused call.
    error.clear();
    EXPECT_FALSE(write_png_file(nowhere, bottomFirst.data(), width, height, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(access(nowhere.c_str(), F_OK), 0);
}

} // namespace

namespace {

// A disk that fills up halfway through the picture: refused with a reason, nothing left behind.
TEST(PngWriter, AFullDiskLeavesNoPartOfThePicture) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
    // mkdtemp replaces the Xs in place, so this has to be a writable array and not a string
    // literal.
    char pattern[] = "/tmp/vorkane-png-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") != 0) {
        // The folder was already made, so it is removed before the test is skipped.
        rmdir(dir.c_str());
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // Noise does not deflate: 64 x 64 pixels take about 12 KiB, and the disk has 16 less 8.
    std::vector<unsigned char> noise(64 * 64 * 3);
    // A fixed seed gives the same noise on each run. The bytes are taken from bit 16 up because
    // the low bits of such a generator repeat after short cycles.
    unsigned seed = 1;
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    {
        // Fills 8 of the 16 KiB beforehand. The picture then has room to begin but not to finish,
        // so the write fails partway and not at opening.
        std::FILE* filler = std::fopen((dir + "/filler").c_str(), "wb");
        const std::vector<char> block(8192, 'f');
        std::fwrite(block.data(), 1, block.size(), filler);
        std::fclose(filler);
    }
    const std::string path = dir + "/shot.png";
    std::string error;
    const bool written = write_png_file(path, noise.data(), 64, 64, &error);
    // Looked up before unmounting, since the file system's contents vanish with it and the file
    // would seem absent either way.
    const bool left = access(path.c_str(), F_OK) == 0;
    // Detaching works even if something in the mount is still open, and it lets the folder be
    // removed. The checks come after the clean-up, so a failure leaves no mount behind.
    umount2(dir.c_str(), MNT_DETACH);
    rmdir(dir.c_str());
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(left);
}

} // namespace
