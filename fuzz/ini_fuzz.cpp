// The settings file as any bytes: loading takes what it can, saving keeps the file readable,
// and what is saved reads back as the same settings. Saving the same settings twice writes
// the same bytes.
#include "fuzz_files.h"
#include "settings/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string settings_path() {
    // A writable array, because mkdtemp puts the name it chose in place of the X's.
    char pattern[] = "/tmp/vorkane-fuzz-ini-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return std::string(pattern) + "/vorkane.ini";
}

void take_values(int* values) {
    // Copied out because the next load writes to the same variables.
    for (int i = 0; i < setting_count; ++i)
        values[i] = *setting_defs[i].value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process; each later input overwrites the same file.
    static const std::string path = settings_path();
    write_file(path, data, size);
    load_settings_from(path);
    int loaded[setting_count];
    take_values(loaded);

    if (!save_settings_to(path)) std::abort();
    const std::string saved = read_file(path);
    load_settings_from(path);
    int reloaded[setting_count];
    take_values(reloaded);
    // Compared with what the first load made of the input, not with the input itself, which may
    // hold text that loading ignores.
    for (int i = 0; i < setting_count; ++i)
        if (reloaded[i] != loaded[i]) {
            std::fprintf(stderr, "%s/%s read %d, saved and read back as %d\n",
                         setting_defs[i].section, setting_defs[i].key, loaded[i], reloaded[i]);
            std::abort();
        }

    // This save goes over the file the first one wrote, so an entry added twice would show as a
    // difference.
    if (!save_settings_to(path) || read_file(path) != saved) {
        std::fputs("saving the same settings again changed the file\n", stderr);
        std::abort();
    }
    return 0;
}
