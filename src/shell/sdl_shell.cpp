// The steps of start-up that talk to SDL, the mixer and the loaders, and the frame's swap.
#include "shell/shell_platform.h"

#include "assets/assets_platform.h"
#include "desktop/desktop.h"
#include "input/input_platform.h"
#include "shell/frame_gl.h"

#include <SDL_mixer.h>

#include <cstdlib>

void draw_frame() {
    compose_frame();
    take_wanted_screenshot();
    SDL_GL_SwapBuffers();
    ++frame_count;
}

bool ends_program(const SDL_Event& event) {
    return (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) ||
           event.type == SDL_QUIT;
}

Uint32 fps_timer_callback(Uint32 interval, void*) {
    shown_fps = frame_count.exchange(0);
    return interval;
}

namespace {

bool init_sdl() {
    // Without a display SDL 1.2 would fall back to drawing text on the terminal.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    exit_quietly_on_lost_display();
    take_hangup_and_quit_as_term();
    use_sdl_input_devices();
    // The timers are the shell's own; SDL's timer subsystem would only add its thread.
    return SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) == 0;
}

void open_audio() {
    Mix_OpenAudio(22050, AUDIO_U8, 1, 1024);
    Mix_AllocateChannels(64);
}

void set_gl_attributes() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void set_caption(const char* caption) {
    SDL_WM_SetCaption(caption, nullptr);
}

void hide_cursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

bool set_video_mode(int width, int height, int bpp, bool fullscreen) {
    Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    const bool set = SDL_SetVideoMode(width, height, bpp, flags) != nullptr;
    // The samples and pictures were loading meanwhile; the mode's wait for the X server and the
    // GL context is mostly idle. Waited for on failure too, so no loader outlives start-up.
    finish_loading_assets();
    return set;
}

void show_error(const char* text, const char* title) {
    show_message_box(text, title, true);
}

} // namespace

StartupPlatform sdl_startup_steps(const OwnStartupSteps& own) {
    return {init_sdl,
            own.desktopBpp,
            own.loadSettings,
            shift_key_held,
            own.configDialog,
            own.padCount,
            open_pad,
            open_audio,
            start_loading_assets,
            set_gl_attributes,
            set_caption,
            hide_cursor,
            set_video_mode,
            upload_loaded_textures,
            own.loadPuzzleFiles,
            init_gl_state,
            own.addTimers,
            own.mainLoop,
            own.shutdown,
            show_error,
            fatal_exit};
}
