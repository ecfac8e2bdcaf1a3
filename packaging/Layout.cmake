# Where an install puts the programs and the pack. Any prefix works as it is: the game in bin/
# and its pack in share/quillmoor. The Debian package (QUILL_DEBIAN_LAYOUT, the `deb` preset)
# files them as a distribution files a game: the game in games/, the pack apart in
# share/games/quillmoor (its own architecture-independent package), the pack's fonts links to
# the system's font packages in place of copies, and man pages beside the programs.
option(QUILL_DEBIAN_LAYOUT "Install as the Debian packages file a game (games/, share/games/)" OFF)
if(QUILL_DEBIAN_LAYOUT)
  set(QUILL_INSTALL_GAMEDIR games)
  set(QUILL_INSTALL_PACKDIR ${CMAKE_INSTALL_DATADIR}/games/quillmoor)
else()
  set(QUILL_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR})
  set(QUILL_INSTALL_PACKDIR ${CMAKE_INSTALL_DATADIR}/quillmoor)
endif()
set(QUILL_INSTALL_FULL_PACKDIR ${CMAKE_INSTALL_PREFIX}/${QUILL_INSTALL_PACKDIR})
# The installed game looks for its pack this way from its own folder, so the pack moves with
# the prefix.
file(RELATIVE_PATH QUILL_PACK_FROM_GAMEDIR ${CMAKE_INSTALL_PREFIX}/${QUILL_INSTALL_GAMEDIR}
  ${QUILL_INSTALL_FULL_PACKDIR})
