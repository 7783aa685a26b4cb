/*
 * Holds the archive entry names looked up by id, the texture state filled in at start-up, and the
 * sink that sound requests go through.
 */
#include "assets/assets.h"

// The order must follow SampleId, as the id is the index: SampleG2 is 6 and picks "g2.wav".
const char* const sample_names[SampleCount] = {
    "tm2_pon000.wav",
    "tm2_laser002_r.wav",
    "tm2r_bom26_c_r.wav",
    "tm2_laser000.wav",
    "tm2_slash000.wav",
    "tm2_lightning000.wav",
    "g2.wav",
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

const char* const texture_names[TextureCount] = {
    "face.png",  "advface.png", "forface.png", "transp.png",
    "white.png", "font1.png",   "mavuko.png",  "vt.png",
};

// Zero until loaded, as static storage.
unsigned int textures[TextureCount];
bool texture_opaque[TextureCount];

SoundSink sound_sink = {nullptr, nullptr};

void play_sample(SampleId sample) {
    // With no sink set, the request is dropped.
    if (sound_sink.play) sound_sink.play(sample);
}

void halt_all_samples() {
    if (sound_sink.halt) sound_sink.halt();
}
