// The platform side of the assets: the mixer's samples and the archive reader.
#pragma once

#include "assets/assets.h"

struct Mix_Chunk;

// Mixer samples by SampleId; null where a sample did not load.
extern Mix_Chunk* sample_chunks[SampleCount];

// Routes play_sample and halt_all_samples to the mixer.
void use_mixer_sound_sink();
