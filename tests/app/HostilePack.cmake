# Starts the desktop game on a copy of the asset pack in which the first screen's background is a
# PNG whose background-colour chunk declares a huge length (it once hung the decoder) and the
# first atlas it loads is a property list with a NUL in a key (it once replaced another key):
#   cmake -DGAME=... -DPACK=... -DRUN=... -DSEEDS=tests/fuzz/corpus -P HostilePack.cmake
# The game must run its frames and exit 0, saying why for each file, instead of crashing or
# hanging.
file(REMOVE_RECURSE ${RUN})
file(COPY ${PACK}/ DESTINATION ${RUN}/pack)
file(COPY_FILE ${SEEDS}/image/huge-bkgd.png ${RUN}/pack/sd/creditsBackground.png)
file(COPY_FILE ${SEEDS}/atlas/nul-key.plist ${RUN}/pack/sd/MainMenu.plist)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    QUILL_ASSET_ROOT=${RUN}/pack ${GAME} --data-dir ${RUN}/data --frames 30
  RESULT_VARIABLE status ERROR_VARIABLE said TIMEOUT 60)
message("${said}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game exited with '${status}' on the hostile pack")
endif()
foreach(file creditsBackground.png MainMenu.plist)
  if(NOT said MATCHES "${file}")
    message(FATAL_ERROR "nothing said about ${file}")
  endif()
endforeach()
