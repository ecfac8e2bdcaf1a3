# The docs' screenshots made again by the tests that draw them and compared with the committed
# ones (tests/docs/screens.txt says which test makes which). Included from tests/replay, where
# the replay tests are defined, so they can be marked as the comparison's set-up: running
# `ctest -R docs_screens` runs them first. `scripts/update-screens.sh` copies the pictures
# over docs/screens instead (QUILL_UPDATE_SCREENS=1).
set(DOCS_SCREENS_MANIFEST ${PROJECT_SOURCE_DIR}/tests/docs/screens.txt)
set(DOCS_SCREENS_SHOTS ${CMAKE_BINARY_DIR}/tests/docs-screens/shots)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DOCS_SCREENS_MANIFEST})

add_executable(docs_screens_compare ${PROJECT_SOURCE_DIR}/tests/docs/ScreensCompare.cpp)
target_link_libraries(docs_screens_compare PRIVATE quill_engine)
quill_warnings(docs_screens_compare)

file(STRINGS ${DOCS_SCREENS_MANIFEST} lines REGEX "^[^# ]")
set(replays)
set(binaries)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[^ ]+ +([^ ]+)" _ "${line}")
  set(source ${CMAKE_MATCH_1})
  if(source MATCHES "^replay\\.")
    list(APPEND replays ${source})
  elseif(source MATCHES "^([a-z_]+):(.+)$")
    set(binary ${CMAKE_MATCH_1})
    list(APPEND binaries ${binary})
    list(APPEND filters_${binary} ${CMAKE_MATCH_2})
  endif()
endforeach()
list(REMOVE_DUPLICATES replays)
list(REMOVE_DUPLICATES binaries)
set_tests_properties(${replays} PROPERTIES FIXTURES_SETUP docs_screens)
foreach(binary IN LISTS binaries)
  list(REMOVE_DUPLICATES filters_${binary})
  list(JOIN filters_${binary} ":" filter)
  set(dir ${DOCS_SCREENS_SHOTS}/${binary})
  file(MAKE_DIRECTORY ${dir})
  add_test(NAME docs_screens.shoot.${binary}
    COMMAND $<TARGET_FILE:${binary}> --gtest_filter=${filter}
    WORKING_DIRECTORY ${dir})
  set_tests_properties(docs_screens.shoot.${binary} PROPERTIES FIXTURES_SETUP docs_screens
    ENVIRONMENT "QUILL_SHOT_DIR=${dir};QUILL_ASSET_ROOT=${CMAKE_BINARY_DIR}/assets")
endforeach()

add_test(NAME docs_screens
  COMMAND docs_screens_compare ${DOCS_SCREENS_MANIFEST} ${PROJECT_SOURCE_DIR}/docs/screens
    ${REPLAY_RUNS} ${DOCS_SCREENS_SHOTS} ${CMAKE_BINARY_DIR}/tests/docs-screens/differences)
set_tests_properties(docs_screens PROPERTIES FIXTURES_REQUIRED docs_screens
  SKIP_RETURN_CODE 77 TIMEOUT 120)
