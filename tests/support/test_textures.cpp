#include "test_textures.h"

#include "assets/assets.h"
#include "assets/png_texture.h"

#include <dirent.h>
#include <strings.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The files keep the archive's spelling, whose letter case differs from the names the game
// asks for ("advface.PNG"), so they are matched as the archive matches them.
static std::string data_file(const char* name) {
    std::string found;
    if (DIR* dir = opendir(VORKANE_DATA_DIR)) {
        while (dirent* entry = readdir(dir))
            if (strcasecmp(entry->d_name, name) == 0) found = entry->d_name;
        closedir(dir);
    }
    return found.empty() ? found : std::string(VORKANE_DATA_DIR "/") + found;
}

bool load_test_textures() {
    for (int i = 0; i < TextureCount; ++i) {
        std::string path = data_file(texture_names[i]);
        if (path.empty()) return false;
        std::ifstream file(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        DecodedPicture picture;
        if (!decode_png(bytes.data(), bytes.size(), &picture)) return false;
        textures[i] = upload_picture(picture);
        texture_opaque[i] = picture.opaque;
    }
    return true;
}
