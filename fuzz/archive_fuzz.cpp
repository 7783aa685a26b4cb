// Any bytes served as the program's archive: the ZIP reader opens them through the archive
// layer's file functions, and every sound and picture is looked up and read as start-up does,
// followed by every entry the directory names. Nothing may read outside the bytes, and every
// entry read comes whole with its closing zero.
#include "assets/assets_platform.h"

#include <unzip.h>

#include <cstdint>
#include <cstdlib>

namespace {

void read_entry(AssetArchive archive, const char* name) {
    long size = -1;
    unsigned char* bytes = load_archive_entry(archive, name, &size);
    if (!bytes) return;
    if (size < 0 || bytes[size] != 0) std::abort();
    std::free(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive_resource = {data, static_cast<long>(size)};
    // As open_asset_archive, without ending the process when the bytes are no archive.
    zlib_filefunc_def functions = ffres_file_functions;
    unzFile archive = unzOpen2("DATA", &functions);
    if (!archive) return 0;
    for (const char* name : sample_names)
        read_entry(archive, name);
    for (const char* name : texture_names)
        read_entry(archive, name);
    int listed = 0;
    for (int found = unzGoToFirstFile(archive); found == UNZ_OK && listed < 64;
         found = unzGoToNextFile(archive), ++listed) {
        char name[256];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        read_entry(archive, name);
        // The lookup moved the reader; go back to the entry listed.
        if (unzLocateFile(archive, name, 1) != UNZ_OK) break;
    }
    close_asset_archive(archive);
    return 0;
}
