# Installs the asset pack into a fresh prefix and checks that every file of the built pack
# arrived where the installed game looks for it.
#   cmake -DINSTALL_DIR=<assetgen build dir> -DPACK=<pack root> -DPREFIX=<scratch prefix>
#         -DDATADIR=<datadir relative to the prefix> -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${INSTALL_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing the asset pack failed: ${result}")
endif()
file(GLOB_RECURSE built RELATIVE ${PACK} ${PACK}/*)
list(LENGTH built count)
if(count EQUAL 0)
  message(FATAL_ERROR "no asset pack under ${PACK}")
endif()
foreach(item IN LISTS built)
  if(NOT EXISTS "${PREFIX}/${DATADIR}/quillmoor/${item}")
    message(FATAL_ERROR "not installed: ${item}")
  endif()
endforeach()
message(STATUS "${count} files installed under ${PREFIX}/${DATADIR}/quillmoor")
