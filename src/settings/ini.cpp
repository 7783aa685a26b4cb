#include "settings/ini.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Trimmed [begin, end) of line.
std::string trimmed(const std::string& line, size_t begin, size_t end) {
    while (begin < end && is_blank(line[begin]))
        ++begin;
    while (end > begin && is_blank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

// The text of a line without a byte order mark an editor may have put on the first line.
size_t content_start(const IniText& text, size_t index) {
    const std::string& line = text.lines[index];
    return index == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// A section header: its trimmed name.
bool section_of(const IniText& text, size_t index, std::string* name) {
    const std::string& line = text.lines[index];
    size_t begin = content_start(text, index);
    while (begin < line.size() && is_blank(line[begin]))
        ++begin;
    if (begin >= line.size() || line[begin] != '[') return false;
    size_t close = line.find(']', begin + 1);
    *name = trimmed(line, begin + 1, close == std::string::npos ? line.size() : close);
    return true;
}

// A key line: its trimmed name and value. Comments (';') are not keys.
bool key_of(const IniText& text, size_t index, std::string* name, std::string* value) {
    const std::string& line = text.lines[index];
    size_t begin = content_start(text, index);
    while (begin < line.size() && is_blank(line[begin]))
        ++begin;
    if (begin >= line.size() || line[begin] == ';') return false;
    size_t equals = line.find('=', begin);
    if (equals == std::string::npos) return false;
    *name = trimmed(line, begin, equals);
    if (value) *value = trimmed(line, equals + 1, line.size());
    return true;
}

// Index of the first header of that section, or lines.size().
size_t find_section(const IniText& text, const char* section) {
    std::string name;
    for (size_t i = 0; i < text.lines.size(); ++i)
        if (section_of(text, i, &name) && ini_same_name(name, section)) return i;
    return text.lines.size();
}

// Reads the rest of the file; false on a read error or once it holds more than limit bytes.
bool read_all(int fd, long limit, std::string* data) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || static_cast<long>(data->size()) + n > limit) return false;
        if (n == 0) return true;
        data->append(buffer, static_cast<size_t>(n));
    }
}

// Writes data from the file's first byte on.
bool write_all(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Removes the temporary files that saves of target killed before their rename left behind:
// those whose process no longer runs. A save another process is making keeps its file.
void remove_stale_temporaries(const std::string& target) {
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    const std::string suffix = ".tmp";
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() ||
            name.compare(0, prefix.size(), prefix) ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix))
            continue;
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(digits.c_str()));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(listing), name.c_str(), 0);
    }
    closedir(listing);
}

// Writes data over the file's old text. Room for a longer text is taken first, and on an
// error the old text is put back, so a failed rewrite leaves the file as it was. A shorter text
// goes out padded with blanks to the old length in one write before the file is cut to it:
// whenever the program ends, the file reads as the old settings or the new ones (at worst
// followed by a line of blanks), never as the new text with the old one's tail.
bool rewrite_in_place(int fd, const std::string& data) {
    struct stat info;
    std::string old;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !read_all(fd, ini_max_bytes, &old))
        return false;
    const off_t size = static_cast<off_t>(data.size());
    std::string padded = data;
    if (padded.size() < old.size()) padded.append(old.size() - padded.size(), ' ');
    bool ok = data.size() <= old.size() || posix_fallocate(fd, 0, size) == 0;
    ok = ok && write_all(fd, padded) && ftruncate(fd, size) == 0 && fsync(fd) == 0;
    if (!ok && write_all(fd, old) && ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
    return ok;
}

// Writes data into a new temporary file beside target and renames it over target; the
// temporary file goes again on any failure.
bool replace_file(const std::string& target, int old, const std::string& data) {
    std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run of the same process id that died before its rename.
        ::unlink(temporary.c_str());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    // No temporary file can be made there, for one in a folder its user may not write.
    if (fd < 0) return old >= 0 && rewrite_in_place(old, data);
    struct stat info;
    bool ok = true;
    if (old >= 0) ok = fstat(old, &info) == 0 && fchmod(fd, info.st_mode & 07777) == 0;
    ok = ok && write_all(fd, data) && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

} // namespace

bool ini_same_name(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == '\0' || lower(a[i]) != lower(b[i])) return false;
    return b[i] == '\0';
}

int open_regular_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}

// The file's bytes as its lines, without their ends.
static void split_lines(const std::string& data, IniText* text) {
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        size_t stop = end;
        // The first line decides the file's line end; in a file of bare LF ends, a CR before
        // the LF belongs to the line and is written back with it.
        const bool cr = stop > start && data[stop - 1] == '\r';
        if (text->lines.empty()) text->crlf = cr;
        if (cr && text->crlf) --stop;
        text->lines.push_back(data.substr(start, stop - start));
        start = end + 1;
    }
}

IniRead ini_read(const std::string& path, IniText* text) {
    *text = IniText();
    int fd = open_regular_file(path);
    if (fd < 0) return errno == ENOENT ? IniRead::Missing : IniRead::Unusable;
    std::string data;
    const bool read = read_all(fd, ini_max_bytes, &data);
    ::close(fd);
    if (!read) return IniRead::Unusable;
    split_lines(data, text);
    return IniRead::Ok;
}

bool ini_find(const IniText& text, const char* section, const char* key, std::string* value) {
    std::string name;
    for (size_t i = find_section(text, section) + 1; i < text.lines.size(); ++i) {
        if (section_of(text, i, &name)) return false;
        if (key_of(text, i, &name, value) && ini_same_name(name, key)) return true;
    }
    return false;
}

void ini_set(IniText* text, const char* section, const char* key, const std::string& value) {
    std::string line = std::string(key) + "=" + value;
    size_t header = find_section(*text, section);
    if (header == text->lines.size()) {
        text->lines.push_back(std::string("[") + section + "]");
        text->lines.push_back(line);
        return;
    }
    size_t insert = header + 1;
    std::string name;
    for (size_t i = header + 1; i < text->lines.size(); ++i) {
        if (section_of(*text, i, &name)) break;
        if (!key_of(*text, i, &name, nullptr)) continue;
        if (ini_same_name(name, key)) {
            text->lines[i] = line;
            return;
        }
        insert = i + 1;
    }
    text->lines.insert(text->lines.begin() + static_cast<long>(insert), line);
}

bool ini_parse_int(const std::string& value, int* result) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    if (i == value.size()) return false;
    long long number = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        number = number * 10 + (value[i] - '0');
        if (number > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) number = -number;
    if (number < INT_MIN || number > INT_MAX) return false;
    *result = static_cast<int>(number);
    return true;
}

bool ini_write(const std::string& path, const IniText& text) {
    // Replace the file a symbolic link points at, not the link.
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    std::string data;
    const char* end = text.crlf ? "\r\n" : "\n";
    for (const std::string& line : text.lines)
        data += line + end;

    // Opening the file for writing first leaves a file its user may not write as it is, and
    // gives the handle a rewrite in place needs.
    int old = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (old < 0 && errno != ENOENT) return false;
    remove_stale_temporaries(target);
    const bool ok = replace_file(target, old, data);
    if (old >= 0) ::close(old);
    return ok;
}
