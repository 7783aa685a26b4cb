# The libraries of the browser build, under the names the desktop build finds them by, so the
# folders' lists of sources and links stay one. SDL, its mixer and OpenGL (emulated over WebGL)
# are Emscripten's own; zlib, minizip and libpng come from scripts/web-libs.
set(VORKANE_WEB_LIBS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH
    "Prefix of the C libraries built for the browser")
# pack_archive runs on the build machine: the desktop build's.
set(VORKANE_PACK_ARCHIVE "" CACHE FILEPATH "The pack_archive program of a desktop build")
if(NOT EXISTS "${VORKANE_PACK_ARCHIVE}")
  message(FATAL_ERROR "VORKANE_PACK_ARCHIVE must name a desktop build's pack_archive")
endif()

function(web_library name)
  add_library(${name} INTERFACE IMPORTED)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

web_library(PkgConfig::ZLIB ${VORKANE_WEB_LIBS}/lib/libz.a)
web_library(PkgConfig::MINIZIP ${VORKANE_WEB_LIBS}/lib/libminizip.a PkgConfig::ZLIB)
web_library(PkgConfig::PNG ${VORKANE_WEB_LIBS}/lib/libpng16.a PkgConfig::ZLIB)
target_include_directories(PkgConfig::ZLIB INTERFACE ${VORKANE_WEB_LIBS}/include)
target_include_directories(PkgConfig::MINIZIP INTERFACE ${VORKANE_WEB_LIBS}/include/minizip)
# The mixer's calls are part of Emscripten's SDL.
web_library(PkgConfig::SDL -lSDL)
web_library(PkgConfig::SDLMIXER)
web_library(PkgConfig::X11)
web_library(PkgConfig::GL -lGL -sLEGACY_GL_EMULATION=1)
web_library(PkgConfig::GLU -lGLU)
add_library(fltk_flags INTERFACE)
