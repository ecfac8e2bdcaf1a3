# Installs the whole build into a fresh prefix, checks that each file landed where the FHS and
# the freedesktop standards put it, and starts the installed game from there on SDL's
# dummy drivers, with nothing pointing it at the build tree: it must find its pack beside itself.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch prefix> -DRUN=<scratch> -DAPP_ID=<id>
#         -DDATADIR=<datadir relative to the prefix> -DBINDIR=<bindir relative> -P RunInstalled.cmake
file(REMOVE_RECURSE ${PREFIX} ${RUN})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected ${BINDIR}/quillmoor ${DATADIR}/quillmoor/sd/ParagraphText.plist
  ${DATADIR}/quillmoor/sd/windowIcon.png ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg
  ${DATADIR}/applications/${APP_ID}.desktop ${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUILL_ASSET_ROOT --unset=QUILL_VERBOSE
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    XDG_DATA_HOME=${RUN}/data XDG_STATE_HOME=${RUN}/state
    ${PREFIX}/${BINDIR}/quillmoor --verbose --frames 60
  WORKING_DIRECTORY ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 60)
message("exit ${status}\n--- stdout\n${said}--- stderr\n${complained}---")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${status}")
endif()
if(NOT complained MATCHES "the asset pack is in ${PREFIX}/${DATADIR}/quillmoor\n")
  message(FATAL_ERROR "the installed game did not take the pack installed beside it")
endif()
if(complained MATCHES "[^\n]*(not found|is missing|cannot read)[^\n]*")
  message(FATAL_ERROR "the installed game misses some of its art: ${CMAKE_MATCH_0}")
endif()
if(NOT EXISTS ${RUN}/data/quillmoor/Quillmoor.sqlite)
  message(FATAL_ERROR "the installed game kept no progress under XDG_DATA_HOME")
endif()
