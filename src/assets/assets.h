// Embedded asset archive: the game's sounds and pictures, read once at start-up from the ZIP
// archive built into the executable. The sample and texture identifiers below are usable
// everywhere; starting a sample goes through the sound sink, so the rules never touch SDL.
#pragma once

// The 37 samples, in load order. Footsteps and stage announcements are contiguous.
enum SampleId : int {
    SampleTm2Pon000,       // "tm2_pon000.wav"
    SampleTm2Laser002R,    // "tm2_laser002_r.wav"
    SampleTm2rBom26CR,     // "tm2r_bom26_c_r.wav"
    SampleTm2Laser000,     // "tm2_laser000.wav"
    SampleTm2Slash000,     // "tm2_slash000.wav"
    SampleTm2Lightning000, // "tm2_lightning000.wav"
    SampleG2,              // "g2.wav"
    SamplePerfect,         // "perfect.wav"
    SamplePerfectaah,      // "perfectaah.wav"
    SampleAgain,           // "again.wav"
    SampleOh,              // "oh.wav"
    SampleUwaaa,           // "uwaaa.wav"
    SampleFall,            // "fall.wav"
    SampleElevate,         // "elevate.wav"
    SampleTm2Mind001,      // "tm2_mind001.wav"
    SampleBegin,           // "begin.wav"
    SampleGreat,           // "great.wav"
    SampleExcellent,       // "excellent.wav"
    SampleFoot1,           // "foot1.wav" .. "foot4.wav"
    SampleFoot2,
    SampleFoot3,
    SampleFoot4,
    SampleSoftZ02,      // "soft-z02.wav"
    SampleBomb,         // "Bomb.wav"
    SampleCrashAttackR, // "crash-attack_r.wav"
    SampleSoftZ03,      // "soft-z03.wav"
    SampleSynthSweep2,  // "synth-sweep2.wav"
    Sample1st,          // "1st.wav" .. "8th.wav", "final.wav"
    Sample2nd,
    Sample3rd,
    Sample4th,
    Sample5th,
    Sample6th,
    Sample7th,
    Sample8th,
    SampleFinal,
    SampleYukkuri, // "yukkuri.wav"
    SampleCount
};

// Entry names as the program asks for them.
extern const char* const sample_names[SampleCount];

// Starts a sample on the first free channel, once, with no time limit.
void play_sample(SampleId sample);
// Stops every playing channel.
void halt_all_samples();

// Where play_sample and halt_all_samples go: the mixer in the game, a recorder in tools and
// tests, nothing by default.
struct SoundSink {
    void (*play)(SampleId sample);
    void (*halt)();
};
extern SoundSink sound_sink;

// The 8 textures, in load order.
enum TextureId : int {
    TexFace,    // "face.png"
    TexAdvface, // "advface.png"
    TexForface, // "forface.png"
    TexTransp,  // "transp.png"
    TexWhite,   // "white.png"
    TexFont1,   // "font1.png"
    TexMavuko,  // "mavuko.png"
    TexVt,      // "vt.png"
    TextureCount
};

extern const char* const texture_names[TextureCount];

// OpenGL texture names, filled at start-up; 0 where an image did not decode.
extern unsigned int textures[TextureCount];
// True where every pixel of the texture's picture is opaque: drawn at full colour, it gives
// the same pixels with blending as without, so it may be drawn without.
extern bool texture_opaque[TextureCount];
