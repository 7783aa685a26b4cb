// Start-up's loading of every sound and picture from the archive, each decoded once.
#include "assets/assets_platform.h"

#include "assets/png_texture.h"
#include "desktop/desktop.h"

#include <SDL_mixer.h>
#include <unzip.h>

#include <climits>
#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <utility>

// Case sensitivity 2 compares names without regard to ASCII letter case; 0 would mean the
// system's default, which is case-sensitive here.
constexpr int ignore_letter_case = 2;

unsigned char* load_archive_entry(AssetArchive archive, const char* name, long* size) {
    if (unzLocateFile(archive, name, ignore_letter_case) != UNZ_OK) return nullptr;
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    // The reader counts a read in int. A size beyond what the entry's bytes can inflate to
    // (deflate makes at most 1032 bytes of one), or an entry larger than the archive, comes
    // from a damaged header: reading it would only take memory in vain.
    if (info.uncompressed_size >= INT_MAX ||
        info.compressed_size > static_cast<unsigned long>(archive_resource.size) ||
        info.uncompressed_size > info.compressed_size * 1032)
        return nullptr;
    const unsigned length = static_cast<unsigned>(info.uncompressed_size);
    // Zeroed, so a damaged entry read short is handed on with zeros and not stale memory.
    auto* buffer = static_cast<unsigned char*>(std::calloc(length + 1, 1));
    if (!buffer) return nullptr;
    if (size) *size = length;
    // A damaged entry (a check sum that does not match) is handed on as it was read.
    unzOpenCurrentFile(archive);
    unzReadCurrentFile(archive, buffer, length);
    unzCloseCurrentFile(archive);
    return buffer;
}

Mix_Chunk* load_sound(AssetArchive archive, const char* name) {
    long size = 0;
    unsigned char* bytes = load_archive_entry(archive, name, &size);
    if (!bytes) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromMem(bytes, static_cast<int>(size)), 1);
    std::free(bytes);
    return chunk;
}

namespace {

// A picture read and decoded ahead of its upload; found is false for a missing entry.
struct PendingPicture {
    bool found = false;
    bool decoded = false;
    DecodedPicture picture;
};

PendingPicture read_picture(AssetArchive archive, const char* name) {
    PendingPicture pending;
    long size = 0;
    unsigned char* bytes = load_archive_entry(archive, name, &size);
    if (!bytes) return pending;
    pending.found = true;
    pending.decoded = decode_png(bytes, static_cast<size_t>(size), &pending.picture);
    std::free(bytes);
    return pending;
}

// Needs the GL context: a missing entry ends the process with its message here, once the
// window is open, and an undecodable one is texture 0.
void upload_pending(TextureId id, const PendingPicture& pending) {
    if (!pending.found)
        fatal_exit("Corrupted EXE file, re-download please!\n\nInternal error: file not found.",
                   "Fatal");
    textures[id] = pending.decoded ? upload_picture(pending.picture) : 0;
    texture_opaque[id] = pending.decoded && pending.picture.opaque;
}

void read_samples(AssetArchive archive) {
    for (int i = 0; i < SampleCount; ++i)
        sample_chunks[i] = load_sound(archive, sample_names[i]);
}

// Start-up's loading ahead of the window: the samples, then every picture read and decoded.
std::thread loader;
PendingPicture pending_pictures[TextureCount];

// The software renderer allocates and frees large blocks as it draws. Left to itself, glibc
// raises its threshold for mapping such blocks to the largest one freed (a texture given back),
// and from then on they come from the heap, which they leave larger and fragmented. From
// start-up on, its first threshold is held fixed and keeps them mapped; a high trim threshold
// spares the heap the shrink and regrowth every frame that this would otherwise bring.
constexpr size_t mapped_from = 128 << 10;

// The textures' storage, made after the video mode, would take fresh pages, and the first touch
// of a page is slow on some machines (about 19 us on the virtual machine measured, where 3 MiB
// of storage took 10 to 15 ms of it). So a block of the heap as large is taken first, the
// loader touches its pages once its own work is done, while the video mode is still being set,
// and the block is given back just before the upload, whose storage then reuses them.
constexpr size_t warm_bytes = 4 << 20;
char* warm_block;

void serve_from_heap_up_to(size_t bytes) {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
}

} // namespace

void load_texture(AssetArchive archive, TextureId id) {
    upload_pending(id, read_picture(archive, texture_names[id]));
}

void load_all_samples() {
    AssetArchive archive = open_asset_archive();
    read_samples(archive);
    close_asset_archive(archive);
    use_mixer_sound_sink();
}

void load_all_textures() {
    AssetArchive archive = open_asset_archive();
    for (int i = 0; i < TextureCount; ++i)
        load_texture(archive, static_cast<TextureId>(i));
    close_asset_archive(archive);
}

void start_loading_assets() {
    AssetArchive archive = open_asset_archive();
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    serve_from_heap_up_to(2 * warm_bytes);
    warm_block = static_cast<char*>(std::malloc(warm_bytes));
    serve_from_heap_up_to(mapped_from);
    auto load = [archive] {
        read_samples(archive);
        for (int i = 0; i < TextureCount; ++i)
            pending_pictures[i] = read_picture(archive, texture_names[i]);
        close_asset_archive(archive);
        if (warm_block)
            for (size_t i = 0; i < warm_bytes; i += 4096)
                static_cast<volatile char*>(warm_block)[i] = 0;
    };
#ifdef __EMSCRIPTEN__
    // A page without cross-origin isolation has one thread: the loading is done here, in turn.
    load();
#else
    loader = std::thread(load);
#endif
}

void finish_loading_assets() {
    if (loader.joinable()) loader.join();
    release_archive_pages();
    use_mixer_sound_sink();
}

void upload_loaded_textures() {
    serve_from_heap_up_to(2 * warm_bytes);
    std::free(warm_block);
    warm_block = nullptr;
    for (int i = 0; i < TextureCount; ++i) {
        PendingPicture& pending = pending_pictures[i];
        // The greeting's picture waits, decoded, for its first frame: a start that skips the
        // greeting never makes its 2 MiB texture, and one that shows it makes it no later.
        if (i == TexMavuko && pending.found && pending.decoded)
            defer_upload(TexMavuko, std::move(pending.picture));
        else
            upload_pending(static_cast<TextureId>(i), pending);
        pending = PendingPicture{};
    }
    serve_from_heap_up_to(mapped_from);
#ifndef __EMSCRIPTEN__
    // Reading and decoding left freed blocks in the allocator's arenas, the loader's among them;
    // their pages go back rather than stay resident for the whole run. (A page's memory never
    // shrinks.)
    malloc_trim(0);
#endif
}
