// F12's screenshot: the frame as drawn, read from the back buffer before the swap, as a PNG in
// the user's folder.
#include "shell/shell_platform.h"

#include "assets/png_texture.h"
#include "settings/settings.h"

#include <GL/gl.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

bool screenshot_wanted;

namespace {

// Screenshots taken in this run; the number in the name keeps two in one second apart.
int screenshots_taken;

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// vorkane-DATE-TIME-N.png in FOLDER, the first N from this run's count on that names no file.
std::string next_screenshot_path(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string path;
    do
        path = folder + "/vorkane-" + stamp + "-" + std::to_string(++screenshots_taken) + ".png";
    while (exists(path));
    return path;
}

} // namespace

void take_wanted_screenshot() {
    if (!screenshot_wanted) return;
    screenshot_wanted = false;
    const int width = scr_width, height = scr_height;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // A double-buffered context reads its back buffer, where this frame is, until the swap.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const std::string path = next_screenshot_path(user_folder());
    std::string error;
    if (write_png_file(path, pixels.data(), width, height, &error))
        std::fprintf(stderr, "vorkane: screenshot saved as %s\n", path.c_str());
    else
        std::fprintf(stderr, "vorkane: the screenshot could not be saved as %s: %s\n", path.c_str(),
                     error.c_str());
}
