// The platform side of the assets: the embedded archive, the mixer's samples and the textures.
#pragma once

#include "assets/assets.h"

struct Mix_Chunk;

// Mixer samples by SampleId; null where a sample did not load.
extern Mix_Chunk* sample_chunks[SampleCount];

// Routes play_sample and halt_all_samples to the mixer.
void use_mixer_sound_sink();

// Start-up's two loading steps: each opens the archive, loads its group in order and closes
// it. A damaged archive or a missing image ends the process with its message.
void load_all_samples();
void load_all_textures();
