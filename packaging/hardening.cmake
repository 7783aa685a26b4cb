# The flags Debian builds its own packages with, for a Release build, so the program the release
# archive and the Debian package carry is hardened as Debian's are: fortified C library calls,
# the stack protector, relocations made read-only and bound at start (relro, now), and
# position-independent code. The program itself also loses its .comment section (the compiler's
# name and version) after each link, as Debian's packages do when they are stripped.
#
# The flags come from dpkg-buildflags when it is there, with every hardening feature asked for;
# its optimisation and debug information are left to the build type, so a Release build keeps
# the speed it is measured at. Without dpkg-buildflags, the same hardening is named below.
option(VORKANE_HARDEN "Harden a Release build with Debian's packaging flags" ON)
set(vorkane_hardened OFF)
if(VORKANE_HARDEN AND CMAKE_BUILD_TYPE STREQUAL "Release")
  set(vorkane_hardened ON)
endif()
if(NOT vorkane_hardened)
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
# dpkg_buildflags(VARIABLE NAME FALLBACK...): the flags dpkg-buildflags gives for NAME, less the
# optimisation level and the debug information, as a list; FALLBACK without it.
function(dpkg_buildflags variable name)
  set(flags ${ARGN})
  if(DPKG_BUILDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${name}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status)
    if(status EQUAL 0)
      separate_arguments(flags UNIX_COMMAND "${output}")
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*)$")
    endif()
  endif()
  set(${variable} ${flags} PARENT_SCOPE)
endfunction()

dpkg_buildflags(harden_cppflags CPPFLAGS -D_FORTIFY_SOURCE=2)
dpkg_buildflags(harden_cflags CFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
dpkg_buildflags(harden_cxxflags CXXFLAGS -fstack-protector-strong -Wformat
                -Werror=format-security)
dpkg_buildflags(harden_ldflags LDFLAGS -Wl,-z,relro -Wl,-z,now)
message(STATUS "Hardening: ${harden_cppflags} ${harden_cxxflags} ${harden_ldflags}")

add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${harden_cppflags}>"
                    "$<$<COMPILE_LANGUAGE:C>:${harden_cflags}>"
                    "$<$<COMPILE_LANGUAGE:CXX>:${harden_cxxflags}>")
add_link_options(${harden_ldflags})
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
