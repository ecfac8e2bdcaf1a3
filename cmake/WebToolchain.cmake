# The web build's toolchain: Debian's Emscripten, run through small wrappers that give it a
# configuration of the build tree's own. Debian's freezes Emscripten's cache of system libraries
# (libc, libc++, ...) inside the read-only installation; ours keeps that cache in
# <build>/emcache, where the libraries are built on first use, and finds the JavaScript
# optimiser's parser in Debian's node modules.
set(QUILL_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's installation")
if(NOT CMAKE_C_COMPILER)
  # Only the top-level configure makes the wrappers; checks that compile a test program reuse
  # them through the compiler paths they are given.
  if(NOT EXISTS ${QUILL_EMSCRIPTEN_ROOT}/emcc.py)
    message(FATAL_ERROR "Emscripten is not installed (apt-get install emscripten)")
  endif()
  set(tools ${CMAKE_BINARY_DIR}/emscripten)
  file(MAKE_DIRECTORY ${tools}/bin)
  file(READ ${QUILL_EMSCRIPTEN_ROOT}/.emscripten config)
  string(REGEX REPLACE "\nFROZEN_CACHE[^\n]*" "" config "${config}")
  string(APPEND config "\nCACHE = '${CMAKE_BINARY_DIR}/emcache'\n")
  file(WRITE ${tools}/config "${config}")
  foreach(tool emcc em++ emar emranlib)
    file(WRITE ${tools}/bin/${tool}
      "#!/bin/sh\n"
      "export EM_CONFIG='${tools}/config' NODE_PATH=/usr/share/nodejs\n"
      "unset EM_CACHE EM_FROZEN_CACHE\n"
      "exec \"\${EMSDK_PYTHON:-python3}\" '${QUILL_EMSCRIPTEN_ROOT}/${tool}.py' \"$@\"\n")
    file(CHMOD ${tools}/bin/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CMAKE_C_COMPILER ${tools}/bin/emcc)
  set(CMAKE_CXX_COMPILER ${tools}/bin/em++)
  set(CMAKE_AR ${tools}/bin/emar CACHE FILEPATH "Emscripten's ar")
  set(CMAKE_RANLIB ${tools}/bin/emranlib CACHE FILEPATH "Emscripten's ranlib")
endif()
set(EMSCRIPTEN_ROOT_PATH ${QUILL_EMSCRIPTEN_ROOT})
include(${QUILL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
