// Packs files into one ZIP archive whose bytes depend on the files alone: entries in the order
// given, under their base names, all with the same time stamp and no comment. PNG files are
// stored as they are (they are compressed already), every other file is deflated.
//   pack_archive <archive.zip> <file>...
#include <zip.h>

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

static bool read_file(const char* path, std::vector<char>* bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

static const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static bool is_png(const char* name) {
    const size_t length = std::strlen(name);
    return length >= 4 && strcasecmp(name + length - 4, ".png") == 0;
}

static bool add_entry(zipFile archive, const char* path) {
    std::vector<char> bytes;
    if (!read_file(path, &bytes)) {
        std::fprintf(stderr, "pack_archive: cannot read %s\n", path);
        return false;
    }
    zip_fileinfo info = {};
    info.tmz_date.tm_year = 2000; // 2000-01-01 00:00:00 for every entry
    info.tmz_date.tm_mday = 1;
    const bool store = is_png(path);
    const int method = store ? 0 : Z_DEFLATED;
    const int level = store ? 0 : Z_BEST_COMPRESSION;
    if (zipOpenNewFileInZip(archive, base_name(path), &info, nullptr, 0, nullptr, 0, nullptr,
                            method, level) != ZIP_OK ||
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(archive) != ZIP_OK) {
        std::fprintf(stderr, "pack_archive: cannot add %s\n", path);
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_archive <archive.zip> <file>...\n");
        return 2;
    }
    zipFile archive = zipOpen(argv[1], APPEND_STATUS_CREATE);
    if (!archive) {
        std::fprintf(stderr, "pack_archive: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (int i = 2; i < argc && ok; ++i)
        ok = add_entry(archive, argv[i]);
    if (zipClose(archive, nullptr) != ZIP_OK) ok = false;
    if (!ok) std::remove(argv[1]);
    return ok ? 0 : 1;
}
