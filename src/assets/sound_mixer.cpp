// The sound sink of the game: samples started on SDL_mixer's first free channel.
#include "assets/assets.h"
#include "assets/assets_platform.h"

#include <SDL_mixer.h>

Mix_Chunk* sample_chunks[SampleCount];

static void mixer_play(SampleId sample) {
    // A sample that failed to load is refused by the mixer and plays as nothing.
    Mix_PlayChannelTimed(-1, sample_chunks[sample], 0, -1);
}

static void mixer_halt() {
    Mix_HaltChannel(-1);
}

void use_mixer_sound_sink() {
    sound_sink = {mixer_play, mixer_halt};
}
