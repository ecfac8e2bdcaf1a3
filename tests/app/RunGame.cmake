# Runs the desktop game once and checks what a player sees in the terminal:
#   cmake -DGAME=... -DARGS="a;b" [-DENV="K=V;..."] [-DUNSET="K;..."] -DEXPECT_EXIT=N
#         [-DEXPECT_STDOUT=REGEX] [-DEXPECT_STDERR=REGEX] [-DFORBID_STDERR=REGEX]
#         [-DMAX_LINES=N] [-DEXPECT_FILE=PATH] -P RunGame.cmake
# MAX_LINES bounds standard error.
set(env_args)
foreach(name ${UNSET})
  list(APPEND env_args --unset=${name})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${ENV} ${GAME} ${ARGS}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 60)
message("exit ${status}\n--- stdout\n${said}--- stderr\n${complained}---")
if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "the game exited with ${status}, expected ${EXPECT_EXIT}")
endif()
if(DEFINED EXPECT_STDOUT)
  # Lines joined, so one pattern can follow the text down the page.
  string(REPLACE "\n" " " joined "${said}")
  if(NOT said MATCHES "${EXPECT_STDOUT}" AND NOT joined MATCHES "${EXPECT_STDOUT}")
    message(FATAL_ERROR "standard output does not match: ${EXPECT_STDOUT}")
  endif()
endif()
if(DEFINED EXPECT_STDERR AND NOT complained MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "standard error does not match: ${EXPECT_STDERR}")
endif()
if(DEFINED FORBID_STDERR AND complained MATCHES "${FORBID_STDERR}")
  message(FATAL_ERROR "standard error says what it should not: ${CMAKE_MATCH_0}")
endif()
if(DEFINED MAX_LINES)
  string(REGEX MATCHALL "\n" newlines "${complained}")
  list(LENGTH newlines lines)
  if(lines GREATER MAX_LINES)
    message(FATAL_ERROR "${lines} lines on standard error, at most ${MAX_LINES} expected")
  endif()
endif()
if(DEFINED EXPECT_FILE AND NOT EXISTS ${EXPECT_FILE})
  message(FATAL_ERROR "${EXPECT_FILE} was not written")
endif()
