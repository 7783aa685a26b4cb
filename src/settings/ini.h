// A small INI file layer for the settings: read a file into lines, look up and replace one
// key's value, write the lines back through a temporary file and a rename. Its careful open of
// a regular file serves the puzzle files too.
#pragma once

#include <string>
#include <vector>

// A settings file larger than this is not a settings file: it is neither read nor replaced.
constexpr long ini_max_bytes = 4L << 20;

struct IniText {
    std::vector<std::string> lines; // without their line ends
    bool crlf = false;              // the file ends its lines with CR LF
};

enum class IniRead { Ok, Missing, Unusable };

// Opens a regular file for reading without waiting on it, so that a pipe in its place cannot
// hang the program. -1 for anything else, with errno ENOENT when there is nothing at the path.
int open_regular_file(const std::string& path);

// Missing: no such file. Unusable: there is something at the path that cannot be read as a
// regular file of at most ini_max_bytes (a directory, a pipe, a device, no permission).
IniRead ini_read(const std::string& path, IniText* text);

// ASCII comparison without regard to letter case.
bool ini_same_name(const std::string& a, const char* b);

// The trimmed value of the first key of that name in the first section of that name.
bool ini_find(const IniText& text, const char* section, const char* key, std::string* value);

// Rewrites the key's line in place, or adds it after the section's last key, or adds the
// section at the end of the file.
void ini_set(IniText* text, const char* section, const char* key, const std::string& value);

// The value as a signed decimal 32-bit integer: optional sign, digits only, nothing else.
bool ini_parse_int(const std::string& value, int* result);

// Writes a temporary file beside path and renames it over path, so that path holds either the
// old or the new text, whole. Where no temporary file can be made beside it, rewrites the file
// in place, putting the old text back on a failed write. A file its user may not write is left
// as it is. False when anything fails; the old file is then untouched.
bool ini_write(const std::string& path, const IniText& text);
