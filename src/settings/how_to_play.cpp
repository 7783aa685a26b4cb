/*
 * Builds the help paragraphs from the key bindings and breaks text into lines. how_to_play takes
 * the bindings as arguments and asks key_spoken for each key's name, while how_to_play_now passes
 * it the bindings in force. Nothing is cached, so each call shows the bindings of that moment.
 * wrap_words knows nothing of keys and only splits the text it is given.
 */
#include "settings/how_to_play.h"

#include "settings/settings.h"

#include <sstream>

std::string key_spoken(int code) {
    // A negative code stands for no binding and is never looked up; a code without a name in the
    // table reads the same, "no key".
    const char* name = code < 0 ? nullptr : key_name_of(code);
    return name ? name : "no key";
}

// Both sets have to be searched, since the help key may be taken by a button or by a direction.
bool help_key_bound(const PerButton<int>& keyButtons, const PerDirection<int>& keyDirs) {
    const int help = key_code_named(help_key_name);
    for (int code : keyButtons)
        if (code == help) return true;
    for (int code : keyDirs)
        if (code == help) return true;
    return false;
}

std::vector<std::string> how_to_play(const PerButton<int>& keyButtons,
                                     const PerDirection<int>& keyDirs) {
    const std::string mark = key_spoken(keyButtons[LogicalButton::Mark]);
    std::string keys = "Hold " + key_spoken(keyButtons[LogicalButton::FastForward]) +
                       " to speed the cubes up. " + key_spoken(keyButtons[LogicalButton::Pause]) +
                       " pauses. On the title screen " + mark +
                       " starts a game. Escape quits at once.";
    // Once a control is bound to the help key, the key does that instead, and this sentence would
    // be false.
    if (!help_key_bound(keyButtons, keyDirs))
        keys += std::string(" ") + help_key_name +
                " shows this help on the title screen and in the pause menu.";
    return {
        "Cubes roll toward you along the platform, one row a step. " +
            key_spoken(keyDirs[Direction::Up]) + ", " + key_spoken(keyDirs[Direction::Down]) +
            ", " + key_spoken(keyDirs[Direction::Left]) + " and " +
            key_spoken(keyDirs[Direction::Right]) +
            " walk. Cubes block your way, and one that rolls onto you stuns you and brings the "
            "puzzle again.",
        mark + " is Mark: it marks the cell you stand on, and " + mark +
            " again arms that mark from wherever you are. A cube on an armed cell when the "
            "cubes next stop is captured and scores.",
        "A captured green cube leaves a green mark. " +
            key_spoken(keyButtons[LogicalButton::Advantage]) +
            ", Advantage, arms every green mark with its eight neighbours. A captured black cube "
            "costs a row, so let black cubes roll off.",
        "A cube that rolls off the near edge escapes, and each time as many have escaped as the "
        "platform is wide, a row breaks off the near end. The game is lost when your row goes, "
        "or when the cubes fill the platform.",
        "A puzzle cleared with no escape and no black capture is a perfect: bonus points and a "
        "row back, more points at or under its par.",
        keys,
    };
}

std::vector<std::string> how_to_play_now() {
    return how_to_play(key_button, key_dir);
}

std::vector<std::string> wrap_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    // Reading by words drops the original spacing: line breaks and repeated blanks in the text
    // come out as one blank or a line end.
    while (words >> word) {
        // The 1 is the blank before the word. At width 10, "roll" and "toward" need 4 + 1 + 6 = 11
        // and are parted, while "toward you" is exactly 10 and stays. Without the test for an
        // empty line, an overlong first word would put an empty line before itself.
        if (!line.empty() && line.size() + 1 + word.size() > static_cast<size_t>(width)) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still pending when the words run out; a text without words gives no lines
    // at all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}
