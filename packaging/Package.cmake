# CPack: two Debian packages from one build, as Debian files a game and its data:
#   quillmoor       the programs, the menu entry, icons, metainfo and man pages (amd64)
#   quillmoor-data  the asset pack in /usr/share/games/quillmoor (Architecture all)
# Built from the `deb` preset with Debian's build flags (scripts/package-check.sh does it all):
#     eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
#     cmake --preset deb && cmake --build build/deb && (cd build/deb && cpack)
# then `sudo apt install ./build/deb/quillmoor*.deb` brings in what they need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmoor)
set(CPACK_PACKAGE_VENDOR "The Quillmoor developers")
set(QUILL_PACKAGE_CONTACT "The Quillmoor developers <${QUILL_MAINTAINER_EMAIL}>" CACHE STRING
  "The maintainer named in the .deb")
set(CPACK_PACKAGE_CONTACT "${QUILL_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision, as packaging/debian/changelog's first entry names it (0.1-1).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(QUILL_HOMEPAGE)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILL_HOMEPAGE}")
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(quill_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quillmoor)
set(CPACK_COMPONENT_GAME_DESCRIPTION "typing game: type the story before the time runs out
Quillmoor shows a paragraph of a story in each level, to be typed word by
word against a time budget set by a target speed that rises with stage and
level. Seven stages of twelve levels, stars, coins and diamonds, hurdles over
words, powerups and weather, and a typing coach that shows the next key and
its finger.
.
This package holds the game, and the replay and balance tools its developers
test and tune it with.")
# The libraries the programs link come from dpkg-shlibdeps (dpkg-dev); the labels' default
# font is found through fontconfig, and DejaVu Sans is the one asked for; characters it lacks
# are drawn with the colour emoji font or the CJK fallback, found the same way.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "quillmoor-data (= ${quill_deb_version}), fonts-dejavu-core, fonts-noto-color-emoji, fonts-droid-fallback")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME quillmoor-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "typing game: type the story before the time runs out (data)
Quillmoor shows a paragraph of a story in each level, to be typed word by
word against a time budget set by a target speed that rises with stage and
level.
.
This package holds the game's pictures, music, sounds and story text. Its
fonts are those of fonts-dejavu-core and fonts-liberation2.")
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
include(CPack)
