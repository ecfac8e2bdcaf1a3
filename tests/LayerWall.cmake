# The layer wall, proved on a scratch copy of the project: each case plants a source holding one
# include in a layer's folder and builds only that source's object of the layer's library. An
# include that points up must fail with an error naming the planted header; the same headers
# included from a layer allowed to see them must build, so the failures are the wall's and not
# the copy's. Needs a Ninja build (an object is a target of its own there).
#
#   cmake -DSOURCE=<project> -DRUN=<scratch> -DGENERATOR=Ninja -DMAKE_PROGRAM=<ninja>
#         -DCXX=<c++> -DCC=<cc> -DBUILD_TYPE=<type> -P LayerWall.cmake

# target|folder|header: the planted include's library, the folder it sits in and what it names.
set(upward
  "quill_data|data|screens/KXZStages.h"
  "quill_game|game|screens/ScreenRegistry.h"
  "quill_social|social|game/KXGameLayer.h"
  "quill_app|app|social/KXSocialAPIController.h"
  "quill_host|host|game/KXGameLayer.h"
  "quill_host|host|app/Navigation.h"
  "quill_engine_base|engine/base|engine/runtime/Director.h")
set(allowed
  "quill_screens|screens|screens/KXZStages.h"
  "quill_screens|screens|screens/ScreenRegistry.h"
  "quill_game|game|app/Navigation.h"
  "quill_social|social|app/Navigation.h"
  "quill_game|game|social/KXSocialAPIController.h"
  "quill_game|game|game/KXGameLayer.h"
  "quill_engine_core|engine/runtime|engine/runtime/Director.h")
set(probe WallProbe)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out
    TIMEOUT 120)
  set(status ${status} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The copy: every file of the project but its history and build folders.
file(REMOVE_RECURSE ${RUN})
file(MAKE_DIRECTORY ${RUN})
set(copy ${RUN}/project)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(entry ${entries})
  set(path ${SOURCE}/${entry})
  cmake_path(IS_PREFIX path ${RUN} NORMALIZE holds_run)
  if(NOT entry MATCHES "^(\\.git|\\.cache|build|out)$" AND NOT holds_run)
    file(COPY ${path} DESTINATION ${copy})
  endif()
endforeach()

# One planted source a case, each in a folder of its own and named after its case.
set(objects)
foreach(kind upward allowed)
  set(n 0)
  foreach(case ${${kind}})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 target)
    list(GET fields 1 folder)
    list(GET fields 2 header)
    set(name ${probe}_${kind}_${n})
    math(EXPR n "${n} + 1")
    file(WRITE ${copy}/src/${folder}/${name}.cpp "#include \"${header}\"\n")
    set(${name}_object src/CMakeFiles/${target}.dir/${folder}/${name}.cpp.o)
    set(${name}_header ${header})
    set(${name}_target ${target})
    list(APPEND ${kind}_names ${name})
  endforeach()
endforeach()

set(build ${RUN}/build)
run(configure ${CMAKE_COMMAND} -S ${copy} -B ${build} -G ${GENERATOR}
  -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DQUILL_WERROR=ON)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scratch copy does not configure (${status}):\n${out}")
endif()

set(failures)
foreach(name ${upward_names})
  run(build ${CMAKE_COMMAND} --build ${build} --target ${${name}_object})
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${${name}_header}")
  if(status EQUAL 0)
    list(APPEND failures "${${name}_target} built an include of ${${name}_header}")
  elseif(NOT out MATCHES "${name}\\.cpp[^\n]*error: [^\n]*${pattern}")
    list(APPEND failures
      "${${name}_target} failed without naming ${${name}_header}:\n${out}")
  endif()
endforeach()

set(targets)
foreach(name ${allowed_names})
  list(APPEND targets ${${name}_object})
endforeach()
run(build ${CMAKE_COMMAND} --build ${build} --target ${targets})
if(NOT status EQUAL 0)
  list(APPEND failures "an include its layer may make did not build:\n${out}")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH upward_names count)
message(STATUS "${count} upward includes refused; the same headers build from above")
