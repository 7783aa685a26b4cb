// The pictures and sounds the program carries, checked as data: names, packing, formats and
// the looks the drawing relies on.
#include "archive_fixture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Every entry with the archive's exact spelling.
const char* const shipped_sounds[] = {
    "tm2_pon000.wav",
    "tm2_laser002_r.wav",
    "tm2r_bom26_c_r.wav",
    "tm2_laser000.wav",
    "tm2_slash000.wav",
    "tm2_lightning000.wav",
    "G2.wav",
    "perfect.wav",
    "perfectaah.wav",
    "again.wav",
    "oh.wav",
    "uwaaa.wav",
    "fall.wav",
    "elevate.wav",
    "tm2_mind001.wav",
    "begin.wav",
    "great.wav",
    "excellent.wav",
    "foot1.wav",
    "foot2.wav",
    "foot3.wav",
    "foot4.wav",
    "soft-z02.wav",
    "Bomb.wav",
    "crash-attack_r.wav",
    "soft-z03.wav",
    "synth-sweep2.wav",
    "1st.wav",
    "2nd.wav",
    "3rd.wav",
    "4th.wav",
    "5th.wav",
    "6th.wav",
    "7th.wav",
    "8th.wav",
    "final.wav",
    "yukkuri.wav",
};

// Names keep the archive's spelling, mixed-case extensions included, because the set comparison
// below is case sensitive. The sizes are the stored pictures' own, before any stretching for
// textures, and alpha picks the PNG colour type that the header check expects.
const struct ShippedPicture {
    const char* name;
    int width, height;
    bool alpha;
} shipped_pictures[] = {
    {"face.png", 64, 64, false},    {"advface.PNG", 64, 64, false}, {"forface.PNG", 64, 64, false},
    {"transp.png", 64, 64, true},   {"white.png", 64, 64, true},    {"font1.png", 512, 512, true},
    {"mavuko.png", 640, 480, true}, {"vt.png", 640, 480, true},
};

// Bytes promote to int, so the top one is cast first: 128 or more shifted left by 24 would not fit
// a signed int. The caller guarantees four readable bytes; 50 4b 05 06 gives 0x06054b50.
uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// PNG stores its numbers high byte first, unlike ZIP and WAVE: 00 00 02 80 gives 640.
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Opens and closes the archive on each call and hands back a copy, so the loader's buffer is freed
// here. A null from the loader becomes an empty vector, which the size assertions in the tests
// reject.
std::vector<unsigned char> entry(const char* name) {
    AssetArchive archive = open_asset_archive();
    long size = 0;
    unsigned char* bytes = load_archive_entry(archive, name, &size);
    std::vector<unsigned char> result;
    if (bytes) result.assign(bytes, bytes + size);
    std::free(bytes);
    close_asset_archive(archive);
    return result;
}

// A picture decoded to RGBA rows, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const {
        // Four bytes per pixel with no padding between rows: (20, 20) in a 64 wide picture starts
        // at byte 5200. Nothing checks the range, so the tests assert the width first.
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// The size is filled in only after every pixel was read. A width of 0 therefore means failure,
// even if rgba has already been resized.
Picture decode(const char* name) {
    const std::vector<unsigned char> png = entry(name);
    Picture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return picture;
    // This has to sit between the two libpng calls: the first one fills in the file's own format,
    // and the buffer size and the second call both follow whatever is set here.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

} // namespace

TEST(ShippedSet, TheArchiveHoldsExactlyTheEntriesPackedAsPlanned) {
    const std::vector<unsigned char> bytes = shipped_archive();
    EXPECT_LT(bytes.size(), 4u << 20) << "a few MB at most";
    // The end record closes the bytes, with no comment after it.
    ASSERT_GT(bytes.size(), 22u);
    // A ZIP end record without a comment is 22 bytes long, so its signature must lie exactly that
    // far from the end. The two bytes at offset 20 are the comment's length.
    const unsigned char* end = &bytes[bytes.size() - 22];
    EXPECT_EQ(le32(end), 0x06054b50u);
    EXPECT_EQ(le16(end + 20), 0);

    AssetArchive archive = open_asset_archive();
    std::vector<std::string> names;
    // The walk stops on an error as well as at the last entry; the comparison of names after it
    // catches a list cut short.
    for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
        char name[256];
        unz_file_info info;
        ASSERT_EQ(unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0),
                  UNZ_OK);
        SCOPED_TRACE(name);
        names.push_back(name);
        const size_t length = std::strlen(name);
        // The comparison ignores case because some shipped pictures end in .PNG.
        const bool png = length > 4 && strcasecmp(name + length - 4, ".png") == 0;
        // Method 0 is stored and 8 is deflate. PNG pixel data is already deflated, so packing it
        // again would gain next to nothing.
        EXPECT_EQ(info.compression_method, png ? 0u : 8u) << "pictures stored, sounds deflated";
        EXPECT_EQ(info.tmu_date.tm_year, 2000u) << "one fixed time stamp";
        // Minizip counts months from 0 but days from 1, so this pair means 1 January.
        EXPECT_EQ(info.tmu_date.tm_mon, 0u);
        EXPECT_EQ(info.tmu_date.tm_mday, 1u);
        EXPECT_EQ(info.flag & 1u, 0u) << "not encrypted";
        EXPECT_EQ(info.flag & 8u, 0u) << "no data descriptor";
        EXPECT_EQ(info.size_file_comment, 0u);
    }
    close_asset_archive(archive);
    // The order is by byte value, so digits come before capitals and capitals before small
    // letters: 1st.wav, Bomb.wav, again.wav.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "a fixed order";
    std::set<std::string> expected;
    for (const char* name : shipped_sounds)
        expected.insert(name);
    for (const ShippedPicture& p : shipped_pictures)
        expected.insert(p.name);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    // 37 sounds and 8 pictures. The set above would hide an entry packed twice, so the plain list
    // is counted too.
    EXPECT_EQ(names.size(), 45u);
}

TEST(ShippedSet, SoundsAre16BitPcmWaveFilesAndShort) {
    for (const char* name : shipped_sounds) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> wav = entry(name);
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::memcmp(&wav[0], "RIFF", 4), 0);
        // The RIFF length leaves out its own eight bytes of tag and length.
        EXPECT_EQ(le32(&wav[4]), wav.size() - 8);
        EXPECT_EQ(std::memcmp(&wav[8], "WAVE", 4), 0);
        int channels = 0, rate = 0, bits = 0, blockAlign = 0;
        uint32_t data = 0;
        // Chunks are walked from behind the 12-byte RIFF header, so their order does not matter
        // and unknown ones are skipped.
        for (size_t i = 12; i + 8 <= wav.size();) {
            const uint32_t length = le32(&wav[i + 4]);
            ASSERT_LE(i + 8 + length, wav.size());
            if (std::memcmp(&wav[i], "fmt ", 4) == 0) {
                EXPECT_EQ(le16(&wav[i + 8]), 1) << "plain PCM";
                channels = le16(&wav[i + 10]);
                rate = static_cast<int>(le32(&wav[i + 12]));
                // The four bytes at offset 16, the byte rate, are passed over.
                blockAlign = le16(&wav[i + 20]);
                bits = le16(&wav[i + 22]);
            } else if (std::memcmp(&wav[i], "data", 4) == 0) {
                data = length;
            }
            // Chunks are padded to an even length that their length field does not count: a 5-byte
            // chunk advances the walk by 14.
            i += 8 + length + (length & 1);
        }
        EXPECT_TRUE(channels == 1 || channels == 2) << channels;
        EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(blockAlign, channels * 2);
        ASSERT_GT(data, 0u);
        EXPECT_EQ(data % (channels * 2), 0u);
        // At 44100 Hz in stereo a second takes 176400 bytes, so the limit there is 882000 bytes.
        EXPECT_LE(data / (channels * 2.0) / rate, 5.0) << "seconds";
    }
}

TEST(ShippedSet, PicturesHaveTheirSizesAndChannels) {
    for (const ShippedPicture& s : shipped_pictures) {
        SCOPED_TRACE(s.name);
        const std::vector<unsigned char> png = entry(s.name);
        // The signature takes 8 bytes and the whole IHDR chunk 25, so every fixed offset read
        // below is in range.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(std::memcmp(&png[0], "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
        EXPECT_EQ(be32(&png[16]), static_cast<uint32_t>(s.width));
        EXPECT_EQ(be32(&png[20]), static_cast<uint32_t>(s.height));
        EXPECT_EQ(png[24], 8) << "bits per channel";
        EXPECT_EQ(png[25], s.alpha ? 6 : 2) << "colour type: RGBA 6, RGB 2";
        // The header can be right while the pixel data is cut short; decode gives a width only
        // when all of it was read.
        EXPECT_EQ(decode(s.name).width, s.width) << "decodes whole";
    }
}

TEST(ShippedSet, FontAtlasHasAWhiteGlyphForEveryPrintableCharacter) {
    const Picture atlas = decode("font1.png");
    ASSERT_EQ(atlas.width, 512);
    for (int cell = 0; cell < 256; ++cell) {
        // Every printable character but the blank: from '!' (33) to '~' (126).
        const bool glyph = cell >= 1 && cell < 95;
        SCOPED_TRACE("cell " + std::to_string(cell) + " '" + static_cast<char>(cell + 32) + "'");
        int shape = 0, edge = 0, coloured = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Cells run left to right, 16 to a row. 'A' is cell 33, so it starts at x 32, y
                // 64.
                const unsigned char* p = atlas.at(cell % 16 * 32 + x, cell / 16 * 32 + y);
                if (p[3] == 0) continue;
                ++shape;
                if (x == 0 || y == 0 || x == 31 || y == 31) ++edge;
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++coloured;
            }
        EXPECT_EQ(coloured, 0) << "glyphs are white; alpha carries the shape";
        if (glyph) {
            EXPECT_GE(shape, 8);
            // A clear rim keeps linear filtering from bleeding into the next cell.
            EXPECT_EQ(edge, 0);
        } else {
            EXPECT_EQ(shape, 0);
        }
    }
}

TEST(ShippedSet, PicturesLookAsTheDrawingExpects) {
    // Cube faces: the centre's colour says the type; the rim stands out from the face.
    const struct {
        const char* name;
        bool (*colour)(const unsigned char*);
    } faces[] = {
        {"face.png",
         [](const unsigned char* p) {
             return std::abs(p[0] - p[1]) < 16 && std::abs(p[1] - p[2]) < 16 && p[0] > 100 &&
                    p[0] < 220;
         }},
        {"advface.PNG",
         [](const unsigned char* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }},
        {"forface.PNG",
         [](const unsigned char* p) {
             return std::max({p[0], p[1], p[2]}) < 64;
         }},
    };
    for (const auto& f : faces) {
        SCOPED_TRACE(f.name);
        const Picture tile = decode(f.name);
        ASSERT_EQ(tile.width, 64);
        EXPECT_TRUE(f.colour(tile.at(20, 20)));
        int rim = 0;
        // Takes the largest green difference between the six leftmost pixels of row 20 and the
        // face colour, so the border may sit anywhere within them.
        for (int x = 0; x < 6; ++x)
            rim = std::max(rim, std::abs(tile.at(x, 20)[1] - tile.at(20, 20)[1]));
        EXPECT_GE(rim, 24) << "a visible border";
    }

    const Picture transp = decode("transp.png");
    const Picture white = decode("white.png");
    ASSERT_EQ(transp.width, 64);
    ASSERT_EQ(white.width, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned char* t = transp.at(x, y);
            // An alpha of 25 to 52 is about a tenth to a fifth of full cover.
            EXPECT_TRUE(t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] >= 25 && t[3] <= 52)
                << "transp.png at " << x << "," << y << " alpha " << int(t[3]);
            const unsigned char* w = white.at(x, y);
            EXPECT_TRUE(w[0] == 255 && w[1] == 255 && w[2] == 255) << "white.png is white";
            if (y > 0) {
                EXPECT_LE(w[3], white.at(x, y - 1)[3]) << "white.png fades downward";
            }
        }
    // With the row by row check above, these two ends make column 10 fall through the whole range
    // from opaque to clear.
    EXPECT_EQ(white.at(10, 0)[3], 255);
    EXPECT_EQ(white.at(10, 63)[3], 0);

    // The greeting: a white drawing on black, opaque; the title picture opaque too.
    const Picture greeting = decode("mavuko.png");
    ASSERT_EQ(greeting.width, 640);
    long bright = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = greeting.at(x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << x << "," << y;
            if (p[0] > 200) ++bright;
        }
    // Of 307200 pixels, more than 3072 and fewer than 76800 must be bright: neither an empty
    // picture nor a mostly white one passes.
    EXPECT_GT(bright, 640 * 480 / 100);
    EXPECT_LT(bright, 640 * 480 / 4);
    EXPECT_EQ(greeting.at(0, 0)[0], 0);
    const Picture title = decode("vt.png");
    ASSERT_EQ(title.width, 640);
    for (size_t i = 3; i < title.rgba.size(); i += 4)
        ASSERT_EQ(title.rgba[i], 255);
}
