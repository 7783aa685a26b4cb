// Archives for the asset tests: the data files as they are, archives built here with damage
// of a chosen kind, and a scope that serves any bytes as the program's archive.
#pragma once

#include "assets/assets_platform.h"
#include "guarded_bytes.h"

#include <memory>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;
    std::vector<unsigned char> bytes;
    bool deflate;
};

// A ZIP archive of the entries in order, as the build's packer writes one.
std::vector<unsigned char> make_zip(const std::vector<ZipEntry>& entries);

// A file of data/ by its exact name.
std::vector<unsigned char> read_data_file(const std::string& name);

// Every file of data/ as an entry, in name order, PNGs stored and the rest deflated, but for
// the ones named in leaveOut.
std::vector<ZipEntry> data_entries(const std::vector<std::string>& leaveOut = {});

// The archive the program carries, copied.
std::vector<unsigned char> shipped_archive();

// While it lives, the program's archive is the given bytes, flush against an inaccessible
// page so that any read past their end faults. Null bytes: the program carries no archive.
class ServedArchive {
  public:
    explicit ServedArchive(const std::vector<unsigned char>& bytes);
    ServedArchive(); // no archive at all
    ~ServedArchive();
    ServedArchive(const ServedArchive&) = delete;
    ServedArchive& operator=(const ServedArchive&) = delete;

  private:
    ResourceBytes saved_;
    std::unique_ptr<GuardedBytes> bytes_;
};

// Fatal messages go to standard error where no display can be opened; tests make sure of that.
void messages_to_standard_error();
