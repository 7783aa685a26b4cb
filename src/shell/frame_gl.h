// The frame in OpenGL: the state set once at start-up and what one frame shows.
#pragma once

void init_gl_state();

// The frame without the swap and the count: what it shows. Offscreen tests call it.
void compose_frame();
// The frame's perspective and an identity model-view, selected: 30 degrees high, or wider when
// frame_keeps_width asks it of an upright window.
void load_frame_projection();

// The page's window may stand upright, as a phone's does; there a 30-degree view would cut off
// the platform's sides. When set, a window narrower than 4:3 sees as far to each side as a 4:3
// window does, and more above and below. The desktop's windows keep the 30 degrees.
extern bool frame_keeps_width;
// The vertical field of view in degrees of a width x height frame.
double frame_field_of_view(int width, int height);
