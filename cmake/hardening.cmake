# Release builds take Debian's hardening flags from dpkg-buildflags, with every feature on
# (fortify, stack protector, format checks, relro, bindnow; PIE below), as a Debian package
# built by dpkg-buildpackage would. Debug and sanitizer builds keep theirs as they are.
set(release_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST release_types AND NOT LORVANE_SANITIZE AND NOT LORVANE_FUZZ)
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(LORVANE_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ${hardening_default})

if(LORVANE_HARDENING)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags (Debian package dpkg-dev) gives release builds their "
                        "hardening flags: install it (tools/ensure_packages.sh build), or configure "
                        "with -DLORVANE_HARDENING=OFF")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses optimisation and debug information, and debug information
    # keeps the source tree's real paths, so that a debugger finds the sources.
    list(FILTER flags EXCLUDE REGEX "^-g|^-O|^-ffile-prefix-map=|^-fdebug-prefix-map=")
    if(kind STREQUAL LDFLAGS)
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
    list(APPEND LORVANE_HARDENING_FLAGS ${flags})
  endforeach()
  # GCC on Debian makes position-independent executables by default; this says so to any
  # compiler.
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardening flags: ${LORVANE_HARDENING_FLAGS}")
endif()
