# A build with -DBUILD_TESTING=OFF in a scratch folder, where CMake is told GoogleTest, Google
# Benchmark and Java are not there: it configures, holds the programs and no test, benchmark
# or test-only target, links none of those libraries, registers no test, and builds a real
# target. The same look at the build running this test (which has its tests) must find some,
# so an empty answer is the scratch build's and not the look's. Needs a Ninja build.
#
#   cmake -DSOURCE=<project> -DRUN=<scratch> -DWITH_TESTS=<this build> -DGENERATOR=Ninja
#         -DMAKE_PROGRAM=<ninja> -DCXX=<c++> -DCC=<cc> -DBUILD_TYPE=<type> -P BuildWithoutTests.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out
    TIMEOUT 240)
  set(status ${status} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# What a build outside the tests never has: anything built under tests/ or bench/, the JNI
# binding (on the desktop only its tests use it), the formatting check.
set(test_only "(^|\n)(tests|bench)/[^\n]*|[^\n]*(jni|format-check)[^\n]*")
# ...nor any of the test libraries on a command line.
set(test_libraries "gtest|gmock|libbenchmark|libjvm")

function(targets build out_var)
  run(${MAKE_PROGRAM} -C ${build} -t targets all)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja cannot list the targets of ${build}:\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

targets(${WITH_TESTS} with_tests)
if(NOT with_tests MATCHES "${test_only}")
  message(FATAL_ERROR "the look for test targets finds none even in ${WITH_TESTS}")
endif()

file(REMOVE_RECURSE ${RUN})
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${RUN} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DQUILL_WERROR=ON -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a build without tests does not configure (${status}):\n${out}")
endif()

targets(${RUN} listed)
string(REGEX MATCHALL "${test_only}" found "${listed}")
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "a build without tests still has test targets:\n${found}")
endif()
foreach(program quillmoor quillmoor-replay quillmoor-balance)
  if(NOT listed MATCHES "(^|\n)apps/[^\n]*/${program}:")
    message(FATAL_ERROR "a build without tests has no ${program}:\n${listed}")
  endif()
endforeach()

file(READ ${RUN}/build.ninja rules)
string(TOLOWER "${rules}" rules)
string(REGEX MATCH "[^\n]*(${test_libraries})[^\n]*" found "${rules}")
if(found)
  message(FATAL_ERROR "a build without tests still uses a test library:\n${found}")
endif()

run(${CMAKE_CTEST_COMMAND} --test-dir ${RUN} -N)
if(NOT out MATCHES "Total Tests: 0")
  message(FATAL_ERROR "a build without tests registers tests:\n${out}")
endif()

# A real target, from nothing to linked, to show the build is sound and not just listed.
run(${CMAKE_COMMAND} --build ${RUN} --target quill_command_line quill_engine_base)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a build without tests cannot build quill_command_line:\n${out}")
endif()
