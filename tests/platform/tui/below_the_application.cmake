# Fails when a toolkit file below the application includes app.h: views reach the program
# only through their modal host. Only app.cpp and the umbrella tui.h may include it.
#   cmake -DROOT=<source tree> -P below_the_application.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB files ${ROOT}/platform/tui/*.h ${ROOT}/platform/tui/*.cpp)
set(failures "")
foreach(file IN LISTS files)
  cmake_path(GET file FILENAME name)
  if(name STREQUAL "app.cpp" OR name STREQUAL "app.h" OR name STREQUAL "tui.h")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^#include \"platform/tui/(app|tui)\\.h\"")
  if(lines)
    string(APPEND failures "  ${name}: ${lines}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Toolkit files that include the application:\n${failures}")
endif()
