// The start-up floor: the least an SDL 1.2 program can do to show one OpenGL frame in the
// game's window. It asks for the same attributes, caption and mode as the game, clears, swaps
// once and ends at once, as the game's first-frame build does.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <unistd.h>

int main() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info) return 1;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_WM_SetCaption("vorkane", nullptr);
    if (!SDL_SetVideoMode(640, 480, info->vfmt->BitsPerPixel, SDL_OPENGL)) return 1;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    _exit(0);
}
