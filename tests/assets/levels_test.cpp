// The sounds' levels as a player hears them: the spoken lines as loud as the effects, and the
// whole won game's sounds, started as the game starts them, mixed by the real mixer into the
// device's unsigned 8-bit stream without ever reaching its rails.
#include "archive_fixture.h"
#include "play/play.h"
#include "play/recording.h"
#include "sim.h"
#include "tick.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <vector>

namespace {

// The lines espeak-ng says; every other sound is an effect.
const char* const spoken_lines[] = {
    "g2.wav",    "perfect.wav",   "perfectaah.wav", "again.wav", "oh.wav",    "uwaaa.wav",
    "great.wav", "excellent.wav", "1st.wav",        "2nd.wav",   "3rd.wav",   "4th.wav",
    "5th.wav",   "6th.wav",       "7th.wav",        "8th.wav",   "final.wav", "yukkuri.wav",
};

bool is_spoken(const char* name) {
    for (const char* line : spoken_lines)
        if (strcasecmp(line, name) == 0) return true;
    return false;
}

// A 16-bit PCM WAV's samples, channels averaged, in full-scale units; rate 0 when unreadable.
struct Samples {
    int rate = 0;
    std::vector<double> values;
};

Samples read_wav(const unsigned char* wav, long size) {
    Samples s;
    int channels = 0, bits = 0, rate = 0;
    for (long i = 12; i + 8 <= size;) {
        uint32_t length;
        std::memcpy(&length, wav + i + 4, 4);
        if (length > static_cast<uint32_t>(size - i - 8)) break;
        if (std::memcmp(wav + i, "fmt ", 4) == 0 && length >= 16) {
            channels = wav[i + 10] | wav[i + 11] << 8;
            std::memcpy(&rate, wav + i + 12, 4);
            bits = wav[i + 22] | wav[i + 23] << 8;
        } else if (std::memcmp(wav + i, "data", 4) == 0 && channels > 0 && bits == 16) {
            const unsigned char* p = wav + i + 8;
            for (uint32_t f = 0; f + 2u * channels <= length; f += 2u * channels) {
                double sum = 0;
                for (int c = 0; c < channels; ++c) {
                    int16_t v;
                    std::memcpy(&v, p + f + 2 * c, 2);
                    sum += v / 32768.0;
                }
                s.values.push_back(sum / channels);
            }
            s.rate = rate;
            break;
        }
        i += 8 + length + (length & 1);
    }
    return s;
}

// The measure tools/make_assets/loudness.sh prints and make_assets.sh levels the lines by: RMS
// in dBFS over the 50 ms blocks (the last one maybe shorter) whose own RMS reaches -40 dBFS.
double loudness_db(const Samples& s) {
    const size_t block = static_cast<size_t>(s.rate / 20);
    const double gate = std::pow(10.0, -40 / 10.0);
    double kept = 0;
    size_t keptCount = 0;
    for (size_t from = 0; from < s.values.size(); from += block) {
        const size_t to = std::min(s.values.size(), from + block);
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += s.values[i] * s.values[i];
        if (sum / (to - from) >= gate) {
            kept += sum;
            keptCount += to - from;
        }
    }
    return keptCount ? 10 * std::log10(kept / keptCount) : -999;
}

// Every sound's loudness by SampleId, from the archive the program carries.
std::vector<double> shipped_loudness() {
    std::vector<double> result;
    AssetArchive archive = open_asset_archive();
    for (int i = 0; i < SampleCount; ++i) {
        long size = 0;
        unsigned char* wav = load_archive_entry(archive, sample_names[i], &size);
        const Samples s = wav ? read_wav(wav, size) : Samples{};
        std::free(wav);
        result.push_back(s.rate > 0 ? loudness_db(s) : -999);
    }
    close_asset_archive(archive);
    return result;
}

// A sound started (sample) or every sound halted (SampleCount), at a time in device samples.
struct Start {
    long long at;
    SampleId sample;
};
constexpr long long samples_per_tick = 22050 * tick_period_ms / 1000;

// The won game replayed through the real rules, with every sound it starts and halts.
std::vector<Start> won_game_sounds(std::string* failure) {
    std::string error;
    if (!begin_playback(VORKANE_DATA_DIR "/won-game.vkr", &error)) {
        *failure = error;
        return {};
    }
    sim_events.clear();
    start_recording();
    use_scripted_input();
    sim_tick = 0;
    start_like_program(VORKANE_DATA_DIR, replay.start.greeting != 0);
    for (long long n = 0; n < replay.totalTicks && !replay.over; ++n)
        run_tick_holding(no_input);
    stop_recording();
    *failure = replay.failure;
    std::vector<Start> starts;
    for (const SimEvent& e : sim_events)
        if (e.kind != MessageEvent)
            starts.push_back(
                {e.tick * samples_per_tick, e.kind == HaltEvent ? SampleCount : e.sample});
    sim_events.clear();
    replay = Replay{};
    reset_program_state();
    return starts;
}

// What the mix observer saw of one run: the stream as the device gets it.
struct MixRun {
    const std::vector<Start>* starts;
    long long shift = 0; // added to every start: the ticks' phase against the device's buffers
    std::vector<unsigned char>* stream = nullptr; // where the stream is kept, when given
    size_t next = 0;
    long long samples = 0;
    long long clipped = 0;
    long long sounding = 0;
    std::vector<long long> clippedBySecond;
    std::atomic<bool> done{false};
};

// Runs on the audio thread once a buffer is mixed: counts the samples at a rail, then starts
// what is due before the next buffer ends, as the game's thread would have while this one was
// playing. The mixer takes new sounds on at the start of its next buffer.
MixRun* mix_run = nullptr;
void after_mix(unsigned char* stream, int length) {
    MixRun* run = mix_run;
    if (!run || run->done) return;
    for (int i = 0; i < length; ++i) {
        if (stream[i] != 128) ++run->sounding;
        if (stream[i] == 0 || stream[i] == 255) {
            ++run->clipped;
            const size_t second = static_cast<size_t>((run->samples + i) / 22050);
            if (run->clippedBySecond.size() <= second) run->clippedBySecond.resize(second + 1);
            ++run->clippedBySecond[second];
        }
    }
    if (run->stream) run->stream->insert(run->stream->end(), stream, stream + length);
    run->samples += length;
    const std::vector<Start>& starts = *run->starts;
    for (; run->next < starts.size() && starts[run->next].at + run->shift < run->samples + length;
         ++run->next) {
        if (starts[run->next].sample == SampleCount)
            halt_all_samples();
        else
            play_sample(starts[run->next].sample);
    }
    if (run->next == starts.size() && Mix_Playing(-1) == 0) run->done = true;
}

// The device as start-up opens it, on SDL's disk driver writing as fast as it mixes into
// nothing: the mixer's own thread and channels and the sink's limiter, at no real pace.
class WonGameMix : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        // The driver's wait of 0 ms would otherwise sleep the kernel's default slack.
        prctl(PR_SET_TIMERSLACK, 1UL);
        SDL_Init(SDL_INIT_AUDIO);
        opened = Mix_OpenAudio(22050, AUDIO_U8, 1, 1024) == 0;
        Mix_AllocateChannels(64);
        load_all_samples();
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        for (Mix_Chunk*& chunk : sample_chunks) {
            if (chunk) Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
        Mix_CloseAudio();
        SDL_Quit();
    }
    // Plays the starts through the mixer to the last sound's end.
    static void play(MixRun* run) {
        SDL_LockAudio();
        mix_run = run;
        mix_observer = after_mix;
        SDL_UnlockAudio();
        while (!run->done)
            SDL_Delay(5);
        SDL_LockAudio();
        mix_observer = nullptr;
        mix_run = nullptr;
        SDL_UnlockAudio();
    }
    bool opened = false;
};

} // namespace

TEST(SoundLevels, EverySpokenLineIsWithin3DbOfTheEffectsMedian) {
    const std::vector<double> loudness = shipped_loudness();
    std::vector<double> effects;
    for (int i = 0; i < SampleCount; ++i)
        if (!is_spoken(sample_names[i])) effects.push_back(loudness[i]);
    ASSERT_EQ(effects.size() + std::size(spoken_lines), static_cast<size_t>(SampleCount));
    std::sort(effects.begin(), effects.end());
    const double median = effects[(effects.size() - 1) / 2];
    EXPECT_GT(median, -20.0) << "the effects are not near silence";
    for (int i = 0; i < SampleCount; ++i) {
        if (!is_spoken(sample_names[i])) continue;
        EXPECT_NEAR(loudness[i], median, 3.0) << sample_names[i] << " against the effects' median";
    }
}

TEST(SoundLevels, TheMeasureReadsAKnownLevel) {
    // A full-scale square wave measures 0 dBFS, and half of it -6.02; its silent half second
    // counts for nothing.
    Samples s;
    s.rate = 22050;
    for (int i = 0; i < 22050; ++i)
        s.values.push_back(i < 11025 ? 0.0 : (i / 25 % 2 ? 0.5 : -0.5));
    EXPECT_NEAR(loudness_db(s), -6.02, 0.01);
    for (double& v : s.values)
        v *= 0.001; // -66 dBFS: below the gate throughout
    EXPECT_EQ(loudness_db(s), -999);
}

TEST_F(WonGameMix, TheWholeWonGameNeverClipsWhateverThePhaseOfTheTicks) {
    ASSERT_TRUE(opened) << SDL_GetError();
    std::string failure;
    const std::vector<Start> starts = won_game_sounds(&failure);
    ASSERT_EQ(failure, "");
    ASSERT_GT(starts.size(), 10000u) << "the won game's sounds";
    use_mixer_sound_sink(); // the replay's recorder had them
    for (long long shift : {0, 256, 512, 768}) {
        SCOPED_TRACE("starts " + std::to_string(shift) + " samples later");
        MixRun run;
        run.starts = &starts;
        run.shift = shift;
        play(&run);
        EXPECT_GT(run.samples, starts.back().at) << "the mix reached the last sound";
        EXPECT_GT(run.sounding, run.samples / 20) << "the sounds were heard";
        const auto worst = std::max_element(run.clippedBySecond.begin(), run.clippedBySecond.end());
        EXPECT_EQ(run.clipped, 0)
            << "of " << run.samples << " samples ("
            << 100.0 * static_cast<double>(run.clipped) / static_cast<double>(run.samples)
            << " %); the worst second, "
            << (worst == run.clippedBySecond.end() ? 0 : worst - run.clippedBySecond.begin())
            << " s in, had " << (worst == run.clippedBySecond.end() ? 0 : *worst);
    }
}

TEST_F(WonGameMix, ASoundAloneReachesTheDeviceUnchanged) {
    ASSERT_TRUE(opened) << SDL_GetError();
    for (int i = 0; i < SampleCount; ++i) {
        SCOPED_TRACE(sample_names[i]);
        const Mix_Chunk* chunk = sample_chunks[i];
        ASSERT_NE(chunk, nullptr);
        const std::vector<Start> starts = {{0, static_cast<SampleId>(i)}};
        std::vector<unsigned char> heard;
        MixRun run;
        run.starts = &starts;
        run.stream = &heard;
        play(&run);
        // Started after the first buffer seen, it fills the next ones, then silence follows.
        ASSERT_GE(heard.size(), 1024 + chunk->alen);
        EXPECT_TRUE(std::equal(chunk->abuf, chunk->abuf + chunk->alen, heard.begin() + 1024));
        EXPECT_TRUE(std::all_of(heard.begin() + 1024 + chunk->alen, heard.end(),
                                [](unsigned char b) { return b == 128; }));
    }
}
