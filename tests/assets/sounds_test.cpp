// Sounds from the archive become mixer samples in the device's format, or none.
#include "archive_fixture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// SDL with its audio opened as start-up opens it, on the named driver.
class Mixer : public ::testing::Test {
  protected:
    bool open_audio(const char* driver) {
        // Set before SDL_Init, since SDL reads the variable when it starts its audio.
        setenv("SDL_AUDIODRIVER", driver, 1);
        SDL_Init(SDL_INIT_AUDIO);
        const bool opened = Mix_OpenAudio(22050, AUDIO_U8, 1, 1024) == 0;
        Mix_AllocateChannels(64);
        return opened;
    }
    // The chunks are freed while the mixer is still open, and the shared table goes back to null
    // so that the next test can't see samples from this one.
    void TearDown() override {
        for (Mix_Chunk*& chunk : sample_chunks) {
            if (chunk) Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
        Mix_CloseAudio();
        SDL_Quit();
    }
};

// Length in bytes of the sound once the mixer holds it as 22050 Hz unsigned 8-bit mono.
long device_length(const unsigned char* wav, long size) {
    int channels = 0, rate = 0;
    for (long i = 12; i + 8 <= size;) {
        uint32_t length;
        std::memcpy(&length, wav + i + 4, 4);
        if (std::memcmp(wav + i, "fmt ", 4) == 0) {
            channels = wav[i + 10] | wav[i + 11] << 8;
            std::memcpy(&rate, wav + i + 12, 4);
        } else if (std::memcmp(wav + i, "data", 4) == 0 && channels > 0) {
            // Takes 16-bit samples for granted, two bytes per channel. 176400 bytes of 44100 Hz
            // stereo are 44100 frames, which become 22050 bytes on the device.
            const long frames = static_cast<long>(length) / (2 * channels);
            return frames * 22050 / rate;
        }
        i += 8 + length + (length & 1);
    }
    // No data chunk after a format chunk: a length that no loaded sample has.
    return -1;
}

} // namespace

TEST_F(Mixer, EverySampleLoadsInTheDeviceFormatAndPlays) {
    ASSERT_TRUE(open_audio("dummy")) << SDL_GetError();
    load_all_samples();
    AssetArchive archive = open_asset_archive();
    for (int i = 0; i < SampleCount; ++i) {
        SCOPED_TRACE(sample_names[i]);
        ASSERT_NE(sample_chunks[i], nullptr);
        long size = 0;
        unsigned char* wav = load_archive_entry(archive, sample_names[i], &size);
        ASSERT_NE(wav, nullptr);
        EXPECT_EQ(static_cast<long>(sample_chunks[i]->alen), device_length(wav, size));
        std::free(wav);
    }
    close_asset_archive(archive);

    // Loading also routed the game's sounds to the mixer.
    play_sample(SampleOh);
    // Channel -1 asks for the number of channels playing, so exactly one sound has started.
    EXPECT_EQ(Mix_Playing(-1), 1);
    halt_all_samples();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Mixer, WithoutAnAudioDeviceEverySampleIsNone) {
    EXPECT_FALSE(open_audio("no-such-driver"));
    load_all_samples();
    for (int i = 0; i < SampleCount; ++i)
        EXPECT_EQ(sample_chunks[i], nullptr) << sample_names[i];
    play_sample(SampleOh); // plays nothing, quietly
}

TEST_F(Mixer, AMissingOrUndecodableSoundIsNone) {
    ASSERT_TRUE(open_audio("dummy")) << SDL_GetError();
    const std::vector<unsigned char> wav = read_data_file("oh.wav");
    // The noise has no RIFF header, and the cut file ends right after the format chunk's own
    // header, before any format fields.
    ServedArchive served(make_zip({
        {"good.wav", wav, true},
        {"noise.wav", std::vector<unsigned char>(2000, 0x5a), true},
        {"header.wav", std::vector<unsigned char>(wav.begin(), wav.begin() + 20), false},
        {"empty.wav", {}, false},
    }));
    AssetArchive archive = open_asset_archive();
    // The different case is deliberate: lookup ignores it. That this sound loads also shows that
    // the served archive is in use, so the nulls below come from the sounds themselves.
    Mix_Chunk* good = load_sound(archive, "GOOD.wav");
    EXPECT_NE(good, nullptr);
    for (const char* name : {"noise.wav", "header.wav", "empty.wav", "missing.wav"})
        EXPECT_EQ(load_sound(archive, name), nullptr) << name;
    close_asset_archive(archive);
    // This chunk is not in sample_chunks, so TearDown would not free it.
    Mix_FreeChunk(good);
}
