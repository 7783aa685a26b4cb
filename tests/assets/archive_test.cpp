// The archive layer: streams over the program's archive bytes, opening the archive, entry
// lookup and the messages of a damaged archive.
#include "archive_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Ten bytes "0123456789" as the archive, with a stream open over them.
class ResourceStream : public ::testing::Test {
  protected:
    void SetUp() override { stream = ffres_open(nullptr, "DATA", 1); }
    void TearDown() override {
        if (stream) ffres_close(nullptr, stream);
    }
    std::string read(unsigned long count) {
        char buffer[64] = {};
        const unsigned long got = ffres_read(nullptr, stream, buffer, count);
        return std::string(buffer, got);
    }
    ServedArchive served{
        std::vector<unsigned char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}};
    void* stream = nullptr;
};

constexpr int seek_set = 0, seek_cur = 1, seek_end = 2;

} // namespace

TEST_F(ResourceStream, ReadsStopAtTheEndOfTheRange) {
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ffres_tell(nullptr, stream), 0);
    EXPECT_EQ(read(4), "0123");
    EXPECT_EQ(ffres_seek(nullptr, stream, 6, seek_set), 0);
    // Reaching past the end delivers what is left and leaves the position at the end.
    EXPECT_EQ(read(10), "6789");
    EXPECT_EQ(ffres_tell(nullptr, stream), 10);
    EXPECT_EQ(read(1), "");
    EXPECT_EQ(ffres_tell(nullptr, stream), 10);
}

TEST_F(ResourceStream, SeeksFromEachOriginAndNeverReadsOutsideTheRange) {
    ASSERT_NE(stream, nullptr);
    const struct {
        unsigned long offset;
        int origin;
        long position;    // after the seek
        const char* next; // what a read of 3 then gives
    } steps[] = {
        {0, seek_end, 10, ""}, // the size, as the reader learns it
        {2, seek_set, 2, "234"},
        {3, seek_cur, 8, "89"},
        {static_cast<unsigned long>(-4), seek_cur, 6, "678"},
        {static_cast<unsigned long>(-3), seek_end, 7, "789"},
        {5, 7, 10, ""}, // an unknown origin leaves the position alone
        {static_cast<unsigned long>(-30), seek_cur, -20, ""},
        {1000, seek_set, 1000, ""},
        {5, seek_end, 15, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.position);
        EXPECT_EQ(ffres_seek(nullptr, stream, s.offset, s.origin), 0);
        EXPECT_EQ(ffres_tell(nullptr, stream), s.position);
        EXPECT_EQ(read(3), s.next);
    }
}

TEST_F(ResourceStream, TwoStreamsKeepTheirOwnPositions) {
    void* other = ffres_open(nullptr, "DATA", 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(read(3), "012");
    EXPECT_EQ(ffres_tell(nullptr, other), 0) << "a new stream starts at 0";
    char byte = 0;
    EXPECT_EQ(ffres_read(nullptr, other, &byte, 1), 1u);
    EXPECT_EQ(byte, '0');
    EXPECT_EQ(ffres_close(nullptr, other), 0);
    EXPECT_EQ(read(3), "345");
}

TEST_F(ResourceStream, OnlyResourceDataOfTypeZipIsFound) {
    for (const char* name : {"data", "Data"}) {
        void* s = ffres_open(nullptr, name, 1);
        EXPECT_NE(s, nullptr) << name;
        if (s) ffres_close(nullptr, s);
    }
    EXPECT_EQ(ffres_open(nullptr, "DATA2", 1), nullptr);
    EXPECT_EQ(ffres_open(nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(find_module_resource("DATA", "PNG").data, nullptr);
    ServedArchive none;
    EXPECT_EQ(ffres_open(nullptr, "DATA", 1), nullptr);
}

TEST_F(ResourceStream, AWriteIsRefusedWithAMessageAndTheProgramGoesOn) {
    messages_to_standard_error();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ffres_write(nullptr, stream, "x", 1), 0u);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Fatal: ffres: write"), std::string::npos) << shown;
    EXPECT_NE(shown.find("write not supported"), std::string::npos) << shown;
    EXPECT_EQ(read(2), "01");
    EXPECT_EQ(ffres_error(nullptr, stream), 0);
}

TEST(Archive, EntriesAreFoundWhateverTheirLetterCase) {
    AssetArchive archive = open_asset_archive();
    const struct {
        const char* asked;
        const char* file; // in data/, or null when nothing is to be found
    } cases[] = {
        {"g2.wav", "G2.wav"},
        {"advface.png", "advface.PNG"},
        {"forface.png", "forface.PNG"},
        {"BOMB.WAV", "Bomb.wav"},
        {"face.png", "face.png"},
        {"face.png ", nullptr},
        {"g2.wa", nullptr},
        {"", nullptr},
        {"tm2_pon000.wav/", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        long size = -1;
        unsigned char* bytes = load_archive_entry(archive, c.asked, &size);
        if (!c.file) {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(size, -1) << "the size is left alone";
            continue;
        }
        ASSERT_NE(bytes, nullptr);
        const std::vector<unsigned char> expected = read_data_file(c.file);
        ASSERT_EQ(size, static_cast<long>(expected.size()));
        EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0);
        EXPECT_EQ(bytes[size], 0) << "one zero byte follows the entry";
        std::free(bytes);
    }
    const std::string tooLong(300, 'a');
    EXPECT_EQ(load_archive_entry(archive, tooLong.c_str(), nullptr), nullptr);
    close_asset_archive(archive);
}

// Start-up gives back the resident pages of the archive the program carries once it has read
// it. Its bytes must read the same afterwards, from the file; bytes served in its place live
// in memory of their own, which must not be touched.
TEST(Archive, BytesReadTheSameAfterTheirPagesAreGivenBack) {
    const std::vector<unsigned char> carried = shipped_archive();
    std::vector<unsigned char> text(20000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<unsigned char>('a' + i % 26);
    const std::vector<unsigned char> other = make_zip({{"a.txt", text, false}}); // several pages
    {
        ServedArchive served(other);
        const ResourceBytes in_use = find_module_resource("DATA", "ZIP");
        const std::vector<unsigned char> before(in_use.data, in_use.data + in_use.size);
        release_archive_pages();
        EXPECT_EQ(std::vector<unsigned char>(in_use.data, in_use.data + in_use.size), before);
    }
    const ResourceBytes own = find_module_resource("DATA", "ZIP");
    EXPECT_EQ(std::vector<unsigned char>(own.data, own.data + own.size), carried);
    release_archive_pages();
    EXPECT_EQ(std::vector<unsigned char>(own.data, own.data + own.size), carried);
    AssetArchive archive = open_asset_archive();
    long size = 0;
    unsigned char* bytes = load_archive_entry(archive, "vt.png", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + size), read_data_file("vt.png"));
    std::free(bytes);
    close_asset_archive(archive);
}

TEST(Archive, TwoOpeningsDoNotDisturbEachOther) {
    AssetArchive first = open_asset_archive();
    AssetArchive second = open_asset_archive();
    long size = 0;
    unsigned char* bytes = load_archive_entry(first, "vt.png", &size);
    ASSERT_NE(bytes, nullptr);
    std::free(bytes);
    close_asset_archive(first);
    // The second reads from its own position although the first moved and closed.
    bytes = load_archive_entry(second, "tm2_pon000.wav", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
    std::free(bytes);
    close_asset_archive(second);
}

TEST(Archive, AnEntryWithADamagedCheckSumIsHandedOnAsRead) {
    std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o'};
    std::vector<unsigned char> zip = make_zip({{"a.txt", text, false}});
    // The stored bytes of the one entry follow its 30-byte header and its 5-byte name.
    ASSERT_EQ(zip[35], 'h');
    zip[35] = 'j';
    ServedArchive served(zip);
    AssetArchive archive = open_asset_archive();
    long size = 0;
    unsigned char* bytes = load_archive_entry(archive, "A.TXT", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "jello");
    std::free(bytes);
    close_asset_archive(archive);
}

// An entry's header may claim any size; one that its bytes cannot inflate to, or one larger
// than the archive, is damaged and not read, while an entry deflated as far as deflate goes
// still is.
TEST(Archive, AnEntrySizeItsBytesCannotHoldIsNotRead) {
    const std::vector<unsigned char> zeros(1 << 20, 0);
    const std::vector<unsigned char> zip = make_zip(
        {{"small.wav", std::vector<unsigned char>(100, 'a'), true}, {"zeros.wav", zeros, true}});
    // The first central directory record; sizes at 20 (compressed) and 24 (uncompressed).
    const std::string text(zip.begin(), zip.end());
    const size_t central = text.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    auto patched = [&](size_t field, uint32_t value) {
        std::vector<unsigned char> bytes = zip;
        for (int i = 0; i < 4; ++i)
            bytes[central + field + i] = static_cast<unsigned char>(value >> (8 * i));
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool read;
    } cases[] = {
        {"as packed", zip, true},
        {"a size of 0x7ffffff0", patched(24, 0x7ffffff0u), false},
        {"a size of 0x100000", patched(24, 0x100000u), false},
        {"more compressed bytes than the archive", patched(20, 0x10000000u), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServedArchive served(c.bytes);
        AssetArchive archive = open_asset_archive();
        long size = -1;
        unsigned char* bytes = load_archive_entry(archive, "small.wav", &size);
        EXPECT_EQ(bytes != nullptr, c.read);
        if (bytes) {
            EXPECT_EQ(size, 100);
        }
        std::free(bytes);
        bytes = load_archive_entry(archive, "zeros.wav", &size);
        ASSERT_NE(bytes, nullptr) << "the other entry is read whatever the first claims";
        EXPECT_EQ(size, 1 << 20);
        EXPECT_EQ(std::memcmp(bytes, zeros.data(), zeros.size()), 0);
        std::free(bytes);
        close_asset_archive(archive);
    }
}

TEST(ArchiveDeathTest, AMissingOrDamagedArchiveEndsWithItsMessage) {
    const std::vector<unsigned char> shipped = shipped_archive();
    ASSERT_GT(shipped.size(), 1000u);
    // The end record says the directory starts far beyond the end of the bytes.
    std::vector<unsigned char> farDirectory = shipped;
    const size_t end = farDirectory.size() - 22;
    ASSERT_EQ(farDirectory[end], 'P');
    farDirectory[end + 16] = farDirectory[end + 17] = farDirectory[end + 18] = 0xee;
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"no bytes", {}},
        {"not an archive", std::vector<unsigned char>(4096, 'x')},
        {"first half only",
         std::vector<unsigned char>(shipped.begin(), shipped.begin() + shipped.size() / 2)},
        {"directory out of range", farDirectory},
    };
    const char* message = "Fatal: Corrupted EXE file, re-download please!\n\nInternal error: "
                          "resource not found\\.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServedArchive served(c.bytes);
        EXPECT_EXIT(
            {
                messages_to_standard_error();
                open_asset_archive();
            },
            ::testing::ExitedWithCode(0), message);
    }
    ServedArchive none;
    EXPECT_EXIT(
        {
            messages_to_standard_error();
            open_asset_archive();
        },
        ::testing::ExitedWithCode(0), message);
}
