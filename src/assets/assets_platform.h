// The platform side of the assets: the embedded archive, the mixer's samples and the textures.
#pragma once

#include "assets/assets.h"

struct Mix_Chunk;

// Mixer samples by SampleId; null where a sample did not load.
extern Mix_Chunk* sample_chunks[SampleCount];

// Routes play_sample and halt_all_samples to the mixer. On the desktop it also puts the mix
// through a limiter, so that loud sounds together never reach the rails of the device's range.
void use_mixer_sound_sink();
// Called on the audio thread with each buffer as the device gets it, once the sink is in use on
// the desktop; null by default. Tests watch the mixed stream with it, in step with the mixer.
extern void (*mix_observer)(unsigned char* stream, int length);

// Start-up's two loading steps: each opens the archive, loads its group in order and closes
// it. A damaged archive or a missing image ends the process with its message.
void load_all_samples();
void load_all_textures();

// The same loading, overlapped with the setting of the video mode: start_loading_assets opens
// the archive (a damaged one ends the process here, before any window) and reads every sample
// and decodes every picture on a thread of its own; finish_loading_assets waits for it;
// upload_loaded_textures, once the GL context exists, makes the textures in order, and a
// missing picture ends the process with its message at that point. The greeting's picture is
// left decoded for texture_of(TexMavuko) to make on its first frame. The loading also sets the
// allocator's thresholds for the whole run, and has the loader touch the pages of a block of
// the heap that the upload gives back for the textures' storage.
void start_loading_assets();
void finish_loading_assets();
void upload_loaded_textures();

// --- Module resources -----------------------------------------------------------------------

// A read-only byte range of the program image; data is null where there is none.
struct ResourceBytes {
    const unsigned char* data;
    long size;
};

// What the program serves as resource "DATA" of type "ZIP": the archive built into the
// executable. Tests point it at other bytes; nothing else writes it.
extern ResourceBytes archive_resource;

// Gives back the resident pages of the archive built into the executable once start-up has
// read it; its bytes stay readable, read from the file again if ever needed.
void release_archive_pages();

// The resource of that name and type (compared without regard to letter case), or a range
// with null data.
ResourceBytes find_module_resource(const char* name, const char* type);

// --- The archive ----------------------------------------------------------------------------

// An open archive: the ZIP reader's handle.
using AssetArchive = void*;

// One open stream over a resource; each opening has its own position.
struct FfresStream {
    const unsigned char* data;
    long size;
    long position; // next byte to read; may lie outside the range after a seek
};

// The ZIP reader's file functions over module resources (the opaque argument is unused).
// They take void* where the reader's table has its own typedefs of the same types.
void* ffres_open(void* opaque, const char* name, int mode);
unsigned long ffres_read(void* opaque, void* stream, void* buffer, unsigned long count);
unsigned long ffres_write(void* opaque, void* stream, const void* buffer, unsigned long count);
long ffres_tell(void* opaque, void* stream);
long ffres_seek(void* opaque, void* stream, unsigned long offset, int origin);
int ffres_close(void* opaque, void* stream);
int ffres_error(void* opaque, void* stream);

// The table of the functions above in the reader's layout, opaque pointer null.
struct zlib_filefunc_def_s;
extern const zlib_filefunc_def_s ffres_file_functions;

// Opens resource "DATA" as a ZIP archive; ends the process with the corrupted-program message
// when there is none or it is not an archive the reader accepts.
AssetArchive open_asset_archive();
void close_asset_archive(AssetArchive archive);

// --- Loading --------------------------------------------------------------------------------

// The named entry (letter case ignored) read whole into a new malloc'ed block with one zero
// byte after it, or null when the entry is missing or cannot be read; size (when given)
// receives its length. The caller frees the block.
unsigned char* load_archive_entry(AssetArchive archive, const char* name, long* size);
// The named WAV entry as a mixer sample, or null (missing, undecodable, no audio device).
Mix_Chunk* load_sound(AssetArchive archive, const char* name);
// The texture's PNG entry into textures[id] (0 when it does not decode) and texture_opaque[id];
// a missing entry ends the process with the corrupted-program message.
void load_texture(AssetArchive archive, TextureId id);
