// The frame in OpenGL: the state set once at start-up and what one frame shows.
#pragma once

void init_gl_state();

// The frame without the swap and the count: what it shows. Offscreen tests call it.
void compose_frame();
// The frame's 30-degree perspective and an identity model-view, selected.
void load_frame_projection();
