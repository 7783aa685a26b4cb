// The game's pictures for drawing tests: decoded from data/ by the game's own PNG binder.
#pragma once

// Fills textures[] in the current GL context from the PNG files of data/, in load order, so
// the last one loaded stays bound as after start-up. False when a file is missing or does not
// decode; the texture names already made stay in textures[].
bool load_test_textures();
