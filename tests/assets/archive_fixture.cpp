/*
 * Builds ZIP archives as bytes for the tests and puts them in place of the program's archive.
 * data_entries gathers the data folder in the form make_zip packs, and a ServedArchive points the
 * global archive_resource at its own bytes until it is destroyed. Each one restores the value it
 * found, so nested scopes must end in reverse order.
 */
#include "archive_fixture.h"

#include <zip.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

std::vector<unsigned char> make_zip(const std::vector<ZipEntry>& entries) {
    char path[] = "/tmp/vorkane-zip-XXXXXX";
    // mkstemp creates the file and fills in the name; only the name is needed, as zipOpen opens
    // the file by its path.
    const int fd = mkstemp(path);
    close(fd);
    zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info = {};
        // A fixed date, so that equal entries do not give archives that differ by the time of the
        // run.
        info.tmz_date.tm_year = 2000;
        info.tmz_date.tm_mday = 1;
        zipOpenNewFileInZip(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            e.deflate ? Z_DEFLATED : 0, e.deflate ? 9 : 0);
        zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>()};
    std::remove(path);
    return bytes;
}

std::vector<unsigned char> read_data_file(const std::string& name) {
    std::ifstream file(VORKANE_DATA_DIR "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<ZipEntry> data_entries(const std::vector<std::string>& leaveOut) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(VORKANE_DATA_DIR)) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    // readdir promises no order; sorting makes the order of the entries repeatable.
    std::sort(names.begin(), names.end());
    std::vector<ZipEntry> entries;
    for (const std::string& name : names) {
        if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
        // The length test comes first, so that size() - 4 cannot wrap round for a short name.
        const bool png = name.size() > 4 && (name.compare(name.size() - 4, 4, ".png") == 0 ||
                                             name.compare(name.size() - 4, 4, ".PNG") == 0);
        entries.push_back({name, read_data_file(name), !png});
    }
    return entries;
}

std::vector<unsigned char> shipped_archive() {
    const ResourceBytes r = find_module_resource("DATA", "ZIP");
    return {r.data, r.data + r.size};
}

ServedArchive::ServedArchive(const std::vector<unsigned char>& bytes)
    : saved_(archive_resource), bytes_(new GuardedBytes(bytes)) {
    archive_resource = {bytes_->data(), static_cast<long>(bytes_->size())};
}

ServedArchive::ServedArchive() : saved_(archive_resource) {
    archive_resource = {nullptr, 0};
}

// archive_resource only borrows the bytes: it is restored here, before the members are destroyed
// and bytes_ frees them.
ServedArchive::~ServedArchive() {
    archive_resource = saved_;
}

void messages_to_standard_error() {
    unsetenv("DISPLAY");
}
