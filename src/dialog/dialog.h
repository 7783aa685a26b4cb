// The configuration dialog shown before the window opens: screen mode, key and pad bindings
// with a live pad test. 0 when left with "Play" (the settings are then saved), 1 with "Die".
#pragma once

int run_config_dialog();
