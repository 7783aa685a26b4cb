// The sound sink of the game: samples started on SDL_mixer's first free channel.
//
// SDL_mixer clamps the plain sum of its channels to the device's range, and a few loud sounds
// at once (an Advantage blast starts five sweeps and five slashes within a fifth of a second)
// go past it: the 8-bit stream clipped on about one sample in two hundred of a won game. So on
// the desktop every channel's samples are taken as the mixer mixes them, summed here, and the
// post-mix hook writes the sum through a peak limiter that never reaches the rails. Channels,
// starts and lengths stay the mixer's own; the browser mixes in floating point and needs none.
#include "assets/assets.h"
#include "assets/assets_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

Mix_Chunk* sample_chunks[SampleCount];
void (*mix_observer)(unsigned char* stream, int length) = nullptr;

#ifndef __EMSCRIPTEN__
namespace {

// The sum of one buffer's channels, in device samples around silence.
constexpr int most_samples = 1 << 14;
int channel_sum[most_samples];

// Set once the device is open; touched afterwards by the audio thread alone.
bool limiting = false; // the device's format is one the limiter writes
bool eight_bit = true;
int ceiling = 126; // the largest sample written either way from silence, short of the rails
double limiter_gain = 1;
double limiter_release = 0; // share of the way back to 1 the gain goes in one sample
// Long beside the period of the lowest tones (45 Hz), so the gain follows the envelope, not
// the wave; short enough that a sound after a blast is not held down.
constexpr double release_seconds = 0.1;

int sample_count(int length) {
    return eight_bit ? length : length / 2;
}

int read_sample(const Uint8* bytes, int i) {
    if (eight_bit) return bytes[i] - 128;
    Sint16 value;
    std::memcpy(&value, bytes + 2 * i, 2);
    return value;
}

void write_sample(Uint8* bytes, int i, int value) {
    if (eight_bit) {
        bytes[i] = static_cast<Uint8>(value + 128);
        return;
    }
    const auto narrow = static_cast<Sint16>(value);
    std::memcpy(bytes + 2 * i, &narrow, 2);
}

// A channel's effect: its samples, at its volume as the mixer would scale them, join the sum,
// and the mixer is left silence to add.
void take_channel(int channel, void* stream, int length, void*) {
    const int count = sample_count(length);
    if (!limiting || count > most_samples) return;
    auto* bytes = static_cast<Uint8*>(stream);
    const Mix_Chunk* chunk = Mix_GetChunk(channel);
    const int volume =
        Mix_Volume(channel, -1) * (chunk ? chunk->volume : MIX_MAX_VOLUME) / MIX_MAX_VOLUME;
    for (int i = 0; i < count; ++i) {
        channel_sum[i] += read_sample(bytes, i) * volume / MIX_MAX_VOLUME;
        write_sample(bytes, i, 0);
    }
}

// The post-mix hook: the sum (with anything the mixer mixed itself) through the limiter. The
// gain drops at once to what keeps a sample within the ceiling, so nothing overshoots, and
// recovers smoothly.
void write_limited(void*, Uint8* stream, int length) {
    const int count = sample_count(length);
    if (limiting && count <= most_samples) {
        for (int i = 0; i < count; ++i) {
            const int sum = channel_sum[i] + read_sample(stream, i);
            channel_sum[i] = 0;
            limiter_gain += (1 - limiter_gain) * limiter_release;
            const int magnitude = std::abs(sum);
            if (magnitude * limiter_gain > ceiling)
                limiter_gain = static_cast<double>(ceiling) / magnitude;
            write_sample(stream, i, static_cast<int>(std::lround(sum * limiter_gain)));
        }
    }
    if (mix_observer) mix_observer(stream, length);
}

void use_limiter() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return;
    SDL_LockAudio();
    limiting = format == AUDIO_U8 || format == AUDIO_S16SYS;
    eight_bit = format == AUDIO_U8;
    ceiling = eight_bit ? 126 : 32766;
    limiter_release = 1 - std::exp(-1 / (release_seconds * rate * channels));
    limiter_gain = 1;
    std::memset(channel_sum, 0, sizeof channel_sum);
    SDL_UnlockAudio();
    Mix_SetPostMix(write_limited, nullptr);
}

} // namespace
#endif

static void mixer_play(SampleId sample) {
    // A sample that failed to load is refused by the mixer and plays as nothing.
#ifndef __EMSCRIPTEN__
    // Under the audio lock, so the mixer never mixes the new channel before its effect is on;
    // the mixer drops a channel's effects when it ends.
    SDL_LockAudio();
    const int channel = Mix_PlayChannelTimed(-1, sample_chunks[sample], 0, -1);
    if (channel >= 0 && limiting) Mix_RegisterEffect(channel, take_channel, nullptr, nullptr);
    SDL_UnlockAudio();
#else
    Mix_PlayChannelTimed(-1, sample_chunks[sample], 0, -1);
#endif
}

static void mixer_halt() {
    Mix_HaltChannel(-1);
}

void use_mixer_sound_sink() {
#ifndef __EMSCRIPTEN__
    use_limiter();
#endif
    sound_sink = {mixer_play, mixer_halt};
}
