# Plays one script with quillmoor-replay, as ctest runs it:
#   cmake -DTOOL=... -DSCRIPT=... -DRUN=... -DASSETS=... [-DEPOCH=S] [-DSEED=N]
#         [-DEXPECT_EXIT=N] [-DEXPECT_STDERR=REGEX] [-DTWICE=ON]
#         [-DTHEN=SCRIPT2 -DTHEN_AFTER=SECONDS [-DTHEN_FRESH_DATA=ON]] [-DTERMINAL=README]
#         -P RunReplay.cmake
# RUN/data (the game's writable folder), RUN/host (the sandbox host's folder) and RUN/out are
# emptied first, so every run starts as a first launch. The run must exit with EXPECT_EXIT (0
# unless given) and, when EXPECT_STDERR is given, say something matching it on standard error.
# TWICE plays the script again and requires the second run to write the same files, byte for
# byte. THEN starts the game again on the same folders, SECONDS after the first run's epoch,
# and plays SCRIPT2 into RUN/then: a relaunch. With THEN_FRESH_DATA the second run gets an
# empty data folder but keeps the host folder: a new profile of the same sandbox player.
# TERMINAL plays with --terminal (the log on standard error as the game shows it) and fails on
# any line there that is not one of the README's terminal lines ("..." stands for any text).
foreach(required TOOL SCRIPT RUN ASSETS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunReplay.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED EPOCH)
  set(EPOCH 1767225600)
endif()
if(NOT DEFINED SEED)
  set(SEED 1)
endif()
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()

set(extra)
if(DEFINED TERMINAL)
  set(extra --terminal)
  file(READ ${TERMINAL} readme)
  string(FIND "${readme}" "## What the terminal shows" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TERMINAL} has no section \"What the terminal shows\"")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```\n" open)
  math(EXPR open "${open} + 4")
  string(SUBSTRING "${readme}" ${open} -1 readme)
  string(FIND "${readme}" "```" close)
  string(SUBSTRING "${readme}" 0 ${close} listed)
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  # Both sides read ';' as ',' so that lines can be list items.
  string(REPLACE ";" "," listed "${listed}")
  string(REPLACE "\n" ";" listed "${listed}")
  set(terminal_patterns)
  foreach(line IN LISTS listed)
    string(REGEX REPLACE "([][()+*?.^$|\\{}])" "\\\\\\1" pattern "${line}")
    string(REPLACE "\\.\\.\\." ".*" pattern "${pattern}")
    list(APPEND terminal_patterns "^${pattern}$")
  endforeach()
endif()

function(check_terminal complained)
  string(REGEX REPLACE "\n$" "" complained "${complained}")
  if(complained STREQUAL "")
    return()
  endif()
  string(REPLACE ";" "," complained "${complained}")
  string(REPLACE "\n" ";" lines "${complained}")
  foreach(line IN LISTS lines)
    set(known OFF)
    foreach(pattern IN LISTS terminal_patterns)
      if(line MATCHES "${pattern}")
        set(known ON)
      endif()
    endforeach()
    if(NOT known)
      message(FATAL_ERROR "standard error holds a line the README does not list: ${line}")
    endif()
  endforeach()
endfunction()

function(play out_dir)
  file(REMOVE_RECURSE ${RUN}/data ${RUN}/host ${out_dir})
  file(MAKE_DIRECTORY ${RUN}/data)
  run(${SCRIPT} ${EPOCH} ${out_dir})
endfunction()

function(run script epoch out_dir)
  execute_process(
    COMMAND ${TOOL} --data ${RUN}/data --host ${RUN}/host --assets ${ASSETS} --epoch ${epoch}
      --seed ${SEED} ${extra} ${script} ${out_dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE complained)
  message("${said}${complained}")
  if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
    message(FATAL_ERROR "quillmoor-replay exited with ${status}, expected ${EXPECT_EXIT}")
  endif()
  if(DEFINED EXPECT_STDERR AND NOT complained MATCHES "${EXPECT_STDERR}")
    message(FATAL_ERROR "standard error does not match: ${EXPECT_STDERR}")
  endif()
  if(DEFINED TERMINAL)
    check_terminal("${complained}")
  endif()
endfunction()

play(${RUN}/out)
if(DEFINED THEN)
  math(EXPR later "${EPOCH} + ${THEN_AFTER}")
  file(REMOVE_RECURSE ${RUN}/then)
  if(THEN_FRESH_DATA)
    file(REMOVE_RECURSE ${RUN}/data)
    file(MAKE_DIRECTORY ${RUN}/data)
  endif()
  run(${THEN} ${later} ${RUN}/then)
endif()
if(NOT TWICE)
  return()
endif()

# The second run writes to the same paths as the first, so paths in the log match too.
file(REMOVE_RECURSE ${RUN}/first)
file(RENAME ${RUN}/out ${RUN}/first)
play(${RUN}/out)
file(GLOB_RECURSE first_files RELATIVE ${RUN}/first ${RUN}/first/*)
file(GLOB_RECURSE second_files RELATIVE ${RUN}/out ${RUN}/out/*)
list(SORT first_files)
list(SORT second_files)
if(NOT first_files STREQUAL second_files)
  message(FATAL_ERROR "the runs wrote different files:\n  ${first_files}\n  ${second_files}")
endif()
if(NOT first_files)
  message(FATAL_ERROR "the run wrote nothing to compare")
endif()
foreach(file ${first_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${RUN}/first/${file} ${RUN}/out/${file}
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${file} differs between two runs of the same script (${RUN}/first, ${RUN}/out)")
  endif()
endforeach()
message("both runs wrote the same files: ${first_files}")
