// The ZIP reader's file layer over the program's own resources: the archive is read in place,
// never copied or written.
#include "assets/assets_platform.h"

#include "desktop/desktop.h"

#include <unzip.h>

#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__

// The page preloads the archive into its file system; it is read once, as the program starts,
// and kept for the whole run.
const char* const preloaded_archive = "/vorkane_assets.zip";

ResourceBytes read_preloaded_archive() {
    std::FILE* file = std::fopen(preloaded_archive, "rb");
    if (!file) return {nullptr, 0};
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    auto* bytes = size > 0 ? static_cast<unsigned char*>(std::malloc(size)) : nullptr;
    if (bytes && (std::fseek(file, 0, SEEK_SET) != 0 ||
                  std::fread(bytes, 1, size, file) != static_cast<size_t>(size))) {
        std::free(bytes);
        bytes = nullptr;
    }
    std::fclose(file);
    return {bytes, bytes ? size : 0};
}

ResourceBytes archive_resource = read_preloaded_archive();

void release_archive_pages() {}

#else

// Defined by archive_data.S.
extern "C" const unsigned char vorkane_archive_bytes[];
extern "C" const long vorkane_archive_size;

ResourceBytes archive_resource = {vorkane_archive_bytes, vorkane_archive_size};

void release_archive_pages() {
    // Only whole pages of the program image: unwritten, they come back from the file if read.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(vorkane_archive_bytes);
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t end = (begin + static_cast<uintptr_t>(vorkane_archive_size)) / page * page;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

#endif

ResourceBytes find_module_resource(const char* name, const char* type) {
    if (name && type && strcasecmp(name, "DATA") == 0 && strcasecmp(type, "ZIP") == 0)
        return archive_resource;
    return {nullptr, 0};
}

void* ffres_open(void*, const char* name, int) {
    const ResourceBytes resource = find_module_resource(name, "ZIP");
    if (!resource.data) return nullptr;
    auto* stream = static_cast<FfresStream*>(std::malloc(sizeof(FfresStream)));
    if (!stream) return nullptr;
    *stream = {resource.data, resource.size, 0};
    return stream;
}

unsigned long ffres_read(void*, void* stream, void* buffer, unsigned long count) {
    auto* s = static_cast<FfresStream*>(stream);
    // A seek may have left the position anywhere; only bytes inside the range are served.
    if (s->position < 0 || s->position >= s->size) return 0;
    const unsigned long left = static_cast<unsigned long>(s->size - s->position);
    if (count > left) count = left;
    std::memcpy(buffer, s->data + s->position, count);
    s->position += static_cast<long>(count);
    return count;
}

unsigned long ffres_write(void*, void*, const void*, unsigned long) {
    show_message_box("write not supported", "Fatal: ffres: write", false);
    return 0;
}

long ffres_tell(void*, void* stream) {
    return static_cast<FfresStream*>(stream)->position;
}

long ffres_seek(void*, void* stream, unsigned long offset, int origin) {
    auto* s = static_cast<FfresStream*>(stream);
    // Unsigned sums wrap instead of overflowing; the reader's offsets are below 2^32 anyway.
    if (origin == ZLIB_FILEFUNC_SEEK_SET)
        s->position = static_cast<long>(offset);
    else if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        s->position = static_cast<long>(static_cast<unsigned long>(s->position) + offset);
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        s->position = static_cast<long>(static_cast<unsigned long>(s->size) + offset);
    return 0;
}

int ffres_close(void*, void* stream) {
    std::free(stream);
    return 0;
}

int ffres_error(void*, void*) {
    return 0;
}

const zlib_filefunc_def ffres_file_functions = {ffres_open, ffres_read,  ffres_write, ffres_tell,
                                                ffres_seek, ffres_close, ffres_error, nullptr};

AssetArchive open_asset_archive() {
    // The reader copies the table but asks for a mutable one.
    zlib_filefunc_def functions = ffres_file_functions;
    unzFile archive = unzOpen2("DATA", &functions);
    if (!archive)
        fatal_exit("Corrupted EXE file, re-download please!\n\nInternal error: resource not found.",
                   "Fatal");
    return archive;
}

void close_asset_archive(AssetArchive archive) {
    unzClose(archive);
}
