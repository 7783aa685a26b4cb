// The "How to play" text, in one place: the settings dialog, the F1 overlay, the README and the
// manual page all carry it. It is built from the keyboard bindings, so a rebound key shows its
// new name.
#pragma once

#include "controls.h"

#include <string>
#include <vector>

// The key that shows the help, unless a control is bound to it.
constexpr const char* help_key_name = "F1";

// The paragraphs for these bindings (key codes by LogicalButton and by Direction). Only letters,
// digits, blanks and the marks ! " % ' , . : = are used: the game's font has glyphs for no
// others.
std::vector<std::string> how_to_play(const PerButton<int>& keyButtons,
                                     const PerDirection<int>& keyDirs);
// The same for the bindings in force.
std::vector<std::string> how_to_play_now();
// The name the text gives a key code: the key table's name, or "no key" for none.
std::string key_spoken(int code);
// Whether a control is bound to the help key, which then does what the binding says.
bool help_key_bound(const PerButton<int>& keyButtons, const PerDirection<int>& keyDirs);

// The words of TEXT in lines of at most WIDTH characters; a longer word has a line of its own.
std::vector<std::string> wrap_words(const std::string& text, int width);
