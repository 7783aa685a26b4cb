# Two packages from one build, each a set of install() rules of its own (a CPack component):
#
#  cpack            vorkane-1.0-Linux.tar.gz, one folder holding the program, the README, the
#                   licence, the puzzle files (when data/ holds them), a desktop entry with its
#                   icon, and the script that puts the entry into the user's menu with the
#                   folder's full path, started in that folder, where the game finds the puzzle
#                   files. The program keeps its settings file beside itself, so the folder is
#                   meant to be unpacked where its user can write.
#  cpack -G DEB     vorkane_1.0_amd64.deb, installed system-wide under /usr: the program in
#                   /usr/games, the puzzle files (when data/ holds them) in the folder the game
#                   looks in, the desktop entry, the icons, the AppStream metainfo, the manual
#                   page and the copyright file, which points to Debian's own copy of the
#                   licence. Depends come from dpkg-shlibdeps.
set(puzzle_files)
if(EXISTS ${CMAKE_SOURCE_DIR}/data/GROUP.NEW AND EXISTS ${CMAKE_SOURCE_DIR}/data/STEPS.BIN)
  set(puzzle_files data/GROUP.NEW data/STEPS.BIN)
endif()

install(TARGETS vorkane RUNTIME DESTINATION . COMPONENT archive)
install(FILES README.md COPYING ${puzzle_files} packaging/vorkane.desktop
        packaging/icons/128x128/vorkane.png DESTINATION . COMPONENT archive)
install(PROGRAMS packaging/install-menu-entry.sh DESTINATION . COMPONENT archive)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian wants the manual page and the changelog compressed, with no time stamp inside.
set(deb_made ${CMAKE_BINARY_DIR}/packaging)
foreach(file vorkane.6 changelog)
  add_custom_command(OUTPUT ${deb_made}/${file}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${deb_made}
                     COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${file} > ${deb_made}/${file}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${file} VERBATIM)
endforeach()
add_custom_target(deb_files ALL DEPENDS ${deb_made}/vorkane.6.gz ${deb_made}/changelog.gz)

install(TARGETS vorkane RUNTIME DESTINATION games COMPONENT deb)
if(puzzle_files)
  install(FILES ${puzzle_files} DESTINATION share/games/vorkane COMPONENT deb)
endif()
install(FILES packaging/vorkane.desktop DESTINATION share/applications COMPONENT deb)
foreach(size 48 64 128 256)
  install(FILES packaging/icons/${size}x${size}/vorkane.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT deb)
endforeach()
install(FILES packaging/org.vorkane.vorkane.metainfo.xml DESTINATION share/metainfo
        COMPONENT deb)
install(FILES ${deb_made}/vorkane.6.gz DESTINATION share/man/man6 COMPONENT deb)
install(FILES packaging/copyright ${deb_made}/changelog.gz DESTINATION share/doc/vorkane
        COMPONENT deb)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME vorkane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player 3D puzzle action game of rolling cubes")
set(CPACK_STRIP_FILES ON)
# Each generator takes its own component, as one package named as a whole.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_generator.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The vorkane developers <vorkane@vorkane.org>")
# The OpenGL drivers are loaded at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libgl1-mesa-dri)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The lines after the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A platform a few cells wide stretches away from you; blocks of cubes roll
toward you one row per step. Walk on the platform and capture cubes by arming
the cells they will roll onto. Let cubes escape over the near edge, or capture
a black one, and the platform loses rows. Nine stages, up to four waves each,
played with the keyboard or a game pad; games can be recorded and watched
again.")
include(CPack)
